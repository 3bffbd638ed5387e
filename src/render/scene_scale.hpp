#pragma once
#include <vector>

namespace qh::render {

// How many pixels per point of the screen the 3D scene draws at, chosen from
// the frame times on a slow phone, where the cost is filling pixels: 2, then
// 1.5, then 1 (never fewer than one pixel a point; a screen of fewer pixels
// per point keeps its own). A second of game frames under the game's rate
// steps down; seconds of headroom step back up, each time later when a step
// up had to be taken back soon after. The interface always draws at the
// screen's own resolution.
class SceneScale {
 public:
  static constexpr float kSharpest = 2.0f;
  static constexpr double kWindow = 1.0;        // seconds a judgement takes
  static constexpr double kFirstUpWait = 3.0;   // seconds of headroom before a step up
  static constexpr double kLongestUpWait = 60.0;

  explicit SceneScale(int framesPerSecond);

  // One call of the display's frame callback: `seconds` since the last one,
  // whether it ran a game frame. The scene's pixels per point for the
  // screen's `screenRatio`.
  float callback(double seconds, bool gameFrame, float screenRatio);
  float ratio(float screenRatio) const;
  int stepsDown() const { return step_; }
  double upWait() const { return upWait_; }

 private:
  static std::vector<float> steps(float screenRatio);

  double fps_;
  int step_ = 0;  // 0: the sharpest the screen has
  double window_ = 0;
  int callbacks_ = 0, frames_ = 0;
  double roomy_ = 0;      // seconds of headroom in a row
  double sinceStep_ = 0;  // seconds since the last step
  bool lastUp_ = false;
  double upWait_ = kFirstUpWait;
};

}  // namespace qh::render
