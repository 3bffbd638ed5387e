#pragma once
#include "engine/handle.hpp"
#include "engine/object.hpp"

// On the loading cover: the bar fills over the start's wait, so the first second
// shows the game's name and how far the town is from ready.
class LoadingCover : public qh::Component {
 public:
  qh::Handle<qh::GameObject> fill;  // the bar's filled part, growing from the left
  float width = 600;                // the bar's full width, canvas units
  double seconds = 1.0;             // the wait it follows

  void update() override;
};
