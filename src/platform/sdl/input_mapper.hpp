#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>

#include "engine/input.hpp"

namespace qh::desktop {

// What an SDL event asks of the window loop beyond the touches it feeds.
enum class WindowAction {
  None,
  Quit,
  ToggleFullscreen,
  Resized,
  RotateLeftDown,
  RotateLeftUp,
  RotateRightDown,
  RotateRightUp,
  Undo,  // Ctrl+Z
  Redo,  // Ctrl+Shift+Z or Ctrl+Y
};

// Turns SDL events into the engine's fingers: touches as they are, the left
// mouse button as one finger, the wheel as a short two-finger pinch around the
// mouse. Pure: feed it events and it talks only to the Input it is given.
class InputMapper {
 public:
  static constexpr int kMouseFinger = 0;
  static constexpr int kPinchFingerA = 1000;
  static constexpr int kPinchFingerB = 1001;
  static constexpr float kPinchHalfSpan = 60.0f;    // pixels from the mouse to each finger
  static constexpr float kPinchPixelsPerStep = 40.0f;  // change of finger distance per wheel notch

  // Window size in points and drawable size in pixels (they differ on high-DPI screens).
  void setSizes(int windowW, int windowH, int drawableW, int drawableH);

  WindowAction handle(const SDL_Event& e, Input& input);

  // Once per frame before engine.frame(): moves the synthetic pinch along.
  void beginFrame(Input& input);

  bool mouseDown() const { return mouseDown_; }

 private:
  vec2 fromWindow(float x, float y) const;
  vec2 fromNormalized(float x, float y) const;

  int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
  bool mouseDown_ = false;
  vec2 mouse_{0.0f};
  std::map<int64_t, int> fingers_;  // SDL finger id -> engine finger id
  int nextFinger_ = 1;
  float pendingWheel_ = 0;
  int pinchStage_ = 0;  // 0 idle, 1 fingers down, 2 fingers moved
  vec2 pinchCenter_{0.0f};
  float pinchSteps_ = 0;
};

}  // namespace qh::desktop
