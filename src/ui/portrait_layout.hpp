#pragma once
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"

// On the interface's canvas: the places some elements take while the screen is
// held upright, and back when it turns sideways again. Checked every frame, so a
// phone turned mid-game lays its bar and its panels out anew.
class PortraitLayout : public qh::Component {
 public:
  struct Place {
    qh::Handle<qh::GameObject> object;
    qh::vec2 sideways, upright;
    // The rect's size each way; zero keeps the size it has. A panel too wide for
    // an upright screen takes a narrower, taller shape and its rows move under
    // each other, so its buttons keep their finger size.
    qh::vec2 sidewaysSize{0.0f}, uprightSize{0.0f};
    // The rect's anchor each way; negative keeps the one it has.
    qh::vec2 sidewaysAnchor{-1.0f}, uprightAnchor{-1.0f};
  };
  std::vector<Place> places;
  // Panels that, when open as the phone turns, take the size that fits it, as
  // they do when they open.
  std::vector<qh::Handle<qh::GameObject>> panels;

  void update() override;

 private:
  int shown_ = -1;  // 1 upright, 0 sideways, -1 not laid out yet
};
