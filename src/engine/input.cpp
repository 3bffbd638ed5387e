// Raw finger events to per-frame touches with phases.
#include "engine/input.hpp"

#include <algorithm>

namespace qh {

void Input::fingerDown(int id, vec2 position) {
  hovering_ = false;
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
  if (it != fingers_.end()) {
    if (!it->up) {  // already down: a move
      it->position = position;
      return;
    }
    fingers_.erase(it);  // a finger that was lifted comes down again: a new touch
  }
  fingers_.push_back(Finger{id, position, position});
}

void Input::fingerMove(int id, vec2 position) {
  for (auto& f : fingers_)
    if (f.id == id && !f.up) f.position = position;
}

void Input::fingerUp(int id, vec2 position) {
  for (auto& f : fingers_)
    if (f.id == id && !f.up) {
      f.position = position;
      f.up = true;
    }
}

void Input::fingerCancel(int id) {
  for (auto& f : fingers_)
    if (f.id == id && !f.up) {
      f.up = true;
      f.canceled = true;
    }
}

void Input::pointerMove(vec2 position) {
  if (!fingers_.empty()) return;
  pointer_ = position;
  hovering_ = true;
}

void Input::beginFrame() {
  // Fingers whose end was reported last frame are gone.
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                [](const Finger& f) { return f.endReported; }),
                 fingers_.end());
  touches_.clear();
  for (auto& f : fingers_) {
    Touch t;
    t.id = f.id;
    t.position = f.position;
    if (f.isNew) {
      // Seen for the first time: Began, even if it was already lifted (its end
      // shows next frame).
      t.phase = TouchPhase::Began;
      t.deltaPosition = vec2(0.0f);
      f.isNew = false;
    } else {
      t.deltaPosition = f.position - f.lastFramePosition;
      if (f.up) {
        t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        f.endReported = true;
      } else {
        t.phase = (t.deltaPosition.x != 0.0f || t.deltaPosition.y != 0.0f) ? TouchPhase::Moved
                                                                          : TouchPhase::Stationary;
      }
    }
    f.lastFramePosition = f.position;
    touches_.push_back(t);
  }
  if (!touches_.empty()) {
    pointer_ = touches_.front().position;
    primaryId_ = touches_.front().id;
  } else {
    primaryId_ = -1;
  }
}

}  // namespace qh
