#pragma once
#include <vector>

#include "engine/math.hpp"

namespace qh {

// Screen coordinates are pixels with the origin at the bottom-left corner, y up.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  vec2 position{0.0f};
  vec2 deltaPosition{0.0f};  // movement since the previous frame
};

// Per-frame input state. Backends (and tests) inject raw finger events at any time;
// beginFrame() turns them into this frame's touches with their phases. A finger
// lifted this frame shows once as Ended (or Canceled) and is then gone.
class Input {
 public:
  // Raw events, from the platform or a test.
  void fingerDown(int id, vec2 position);
  void fingerMove(int id, vec2 position);
  void fingerUp(int id, vec2 position);
  void fingerCancel(int id);
  void pointerMove(vec2 position);  // a hovering mouse

  // Step 1 of a frame.
  void beginFrame();

  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch* touch(int index) const {
    return index >= 0 && index < touchCount() ? &touches_[static_cast<size_t>(index)] : nullptr;
  }
  // The pointer: the first touch while there is one, else the last known position.
  vec2 pointerPosition() const { return pointer_; }
  // Id of the touch that plays the mouse for picking (the first finger down), or -1.
  int primaryId() const { return primaryId_; }
  // A mouse hovers: it has moved with no button down since the last press. Never
  // on a touch screen.
  bool hovering() const { return hovering_; }

 private:
  struct Finger {
    int id;
    vec2 position;
    vec2 lastFramePosition;
    bool isNew = true;
    bool up = false;
    bool canceled = false;
    bool endReported = false;  // its Ended/Canceled was shown; removed next frame
  };
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  vec2 pointer_{0.0f};
  int primaryId_ = -1;
  bool hovering_ = false;
};

}  // namespace qh
