#pragma once
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"

// On the interface's canvas: the places some elements take while the screen is
// held upright, and back when it turns sideways again. Checked every frame, so a
// phone turned mid-game lays its bar out anew.
class PortraitLayout : public qh::Component {
 public:
  struct Place {
    qh::Handle<qh::GameObject> object;
    qh::vec2 sideways, upright;
  };
  std::vector<Place> places;
  // Panels that, when open as the phone turns, take the size that fits it.
  std::vector<qh::Handle<qh::GameObject>> panels;
  float panelMargin = 20;

  void update() override;

 private:
  int shown_ = -1;  // 1 upright, 0 sideways, -1 not laid out yet
};
