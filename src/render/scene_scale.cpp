#include "render/scene_scale.hpp"

#include <algorithm>

namespace qh::render {

SceneScale::SceneScale(int framesPerSecond) : fps_(framesPerSecond > 0 ? framesPerSecond : 30) {}

std::vector<float> SceneScale::steps(float screenRatio) {
  if (screenRatio <= 1.0f) return {screenRatio > 0.0f ? screenRatio : 1.0f};
  std::vector<float> out{std::min(screenRatio, kSharpest)};
  for (float s : {1.5f, 1.0f})
    if (s < out.front() - 0.01f) out.push_back(s);
  return out;
}

float SceneScale::ratio(float screenRatio) const {
  const std::vector<float> s = steps(screenRatio);
  return s[static_cast<size_t>(std::min<int>(step_, static_cast<int>(s.size()) - 1))];
}

float SceneScale::callback(double seconds, bool gameFrame, float screenRatio) {
  const int last = static_cast<int>(steps(screenRatio).size()) - 1;
  step_ = std::min(step_, last);
  // A page in the background gets no callbacks: what came before says nothing now.
  if (seconds > 0.5 || seconds < 0) {
    window_ = 0;
    callbacks_ = frames_ = 0;
    roomy_ = 0;
    return ratio(screenRatio);
  }
  window_ += seconds;
  sinceStep_ += seconds;
  ++callbacks_;
  if (gameFrame) ++frames_;
  if (window_ < kWindow - 1e-9) return ratio(screenRatio);

  const double rate = frames_ / window_;
  const double callbackTime = window_ / callbacks_;
  // Over budget: fewer game frames than the game asks for. Headroom: every
  // game frame, and the display's callbacks coming faster than half the
  // game's frame time (the frames leave time between them).
  const bool slow = rate < fps_ * 0.87;
  const bool roomy = rate >= fps_ * 0.95 && callbackTime <= 0.65 / fps_;
  if (slow && step_ < last) {
    // A step up taken back soon after: wait longer before the next one.
    if (lastUp_ && sinceStep_ < kFirstUpWait + 2 * kWindow) upWait_ = std::min(upWait_ * 2, kLongestUpWait);
    ++step_;
    lastUp_ = false;
    sinceStep_ = 0;
    roomy_ = 0;
  } else if (roomy && step_ > 0) {
    roomy_ += window_;
    if (roomy_ >= upWait_) {
      --step_;
      lastUp_ = true;
      sinceStep_ = 0;
      roomy_ = 0;
    }
  } else {
    roomy_ = 0;
  }
  window_ = 0;
  callbacks_ = frames_ = 0;
  return ratio(screenRatio);
}

}  // namespace qh::render
