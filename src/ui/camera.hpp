#pragma once
#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

class Tools;

// On the camera rig: one finger pans, two fingers pinch the orthographic zoom.
// A touch that moved the rig is a drag, not a tap (the tools' `immobile`).
class moveCamera : public qh::Component {
 public:
  // Movements count in points of a screen this many pixels high.
  static constexpr float kReferenceHeight = 720.0f;

  float xMin = 0, xMax = 40, zMin = 0, zMax = 40;
  float moveSpeed = 0.03f;  // per point
  float orthoZoomSpeed = 0.006f;
  // The pinch keeps the orthographic size between these; a visit lets it out
  // further, to see a whole shared town.
  float minOrthoSize = 2.0f, maxOrthoSize = 6.0f;
  qh::vec2 touchDeltaPosition{0.0f};  // this frame's movement, in points
  qh::vec3 positionInt{0.0f};
  bool touched = false;
  // Whose drag flag it keeps, and whose click it makes; the scene sets it.
  Tools* tools = nullptr;

  void update() override;
  // Back to the rest pose over the middle of the town.
  void resetPoition();
};

// The orthographic size at which `camera`, looking at `centre`, shows every
// corner of the box `lo`..`hi` on a screen `aspect` times as wide as it is high.
float orthoSizeToShow(const qh::GameObject& camera, qh::vec3 centre, qh::vec3 lo, qh::vec3 hi, float aspect);

// On the hold-to-turn button: while held the rig turns; on release the camera's
// facing quarter becomes the tools' `rotation`.
class ButtonRotate : public qh::Component {
 public:
  qh::Handle<qh::GameObject> Camera;
  qh::Handle<qh::GameObject> imgButton;
  bool rotate = false;
  int direccion = 40;
  int sacle = -1;
  // Whose `rotation` it sets, and whose click it makes; the scene sets it.
  Tools* tools = nullptr;

  void start() override;
  void update() override;
  void pointerDown() override;
  void pointerUp() override;
  void changeDireccion();

  // Facing quarter for a yaw in [0, 360); -1 leaves it unchanged (yaw exactly 0).
  static int rotationForYaw(float yaw);
};

// Keys that hold the rotate button as a finger does, turning the way the key
// says (-1 or 1): Q / E and the arrow keys on desktop and in the browser.
class RotateKeys {
 public:
  void press(qh::Engine& e, int sign);
  void release(qh::Engine& e, int sign);

 private:
  int held_ = 0;
};
