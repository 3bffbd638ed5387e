#pragma once
#include <vector>

#include "engine/math.hpp"

namespace qh::render {

// One streak of falling rain on the screen: four corners in pixels (y up) and
// its opacity.
struct RainStreak {
  vec2 corner[4];
  float alpha;
};

// The streaks of rain over a picture `w` x `h` pixels at `time` seconds, as many
// and as strong as `rain` (0 dry to 1): thin slanted lines that fall across the
// screen again and again, each at its own place and speed. Pure arithmetic: a
// few dozen quads a frame, cheap on a phone.
void rainStreaks(float rain, double time, int w, int h, std::vector<RainStreak>& out);

}  // namespace qh::render
