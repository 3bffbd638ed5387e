#include "render/rain.hpp"

#include <cmath>
#include <cstdint>

namespace qh::render {

namespace {
// A fixed pseudo-random fraction for streak `i` and salt `k`: the same each frame.
float fraction(uint32_t i, uint32_t k) {
  uint32_t x = i * 747796405u + k * 2891336453u + 1u;
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}
}  // namespace

void rainStreaks(float rain, double time, int w, int h, std::vector<RainStreak>& out) {
  out.clear();
  if (rain <= 0.0f || w <= 0 || h <= 0) return;
  constexpr int kMost = 110;
  const int n = static_cast<int>(std::ceil(static_cast<float>(kMost) * std::min(rain, 1.0f)));
  const float H = static_cast<float>(h), W = static_cast<float>(w);
  const float unit = H / 720.0f;  // sizes scale with the picture's height
  const vec2 fall = glm::normalize(vec2(0.22f, -1.0f));
  for (int i = 0; i < n; ++i) {
    const auto u = static_cast<uint32_t>(i);
    const float speed = 1.3f + 0.8f * fraction(u, 1);  // screen heights a second
    const float length = (40.0f + 40.0f * fraction(u, 2)) * unit;
    const float width = (1.2f + 1.0f * fraction(u, 3)) * unit;
    // The head runs down from above the top to below the bottom, then again.
    const float travel = H + length * 2.0f + 0.22f * H;
    const float along = std::fmod(static_cast<float>(time) * speed * H + fraction(u, 4) * travel, travel);
    const vec2 head(fraction(u, 5) * (W + 0.22f * H) - 0.22f * H + fall.x / -fall.y * along,
                    H + length - along);
    const vec2 tail = head - fall * length;
    const vec2 side = vec2(-fall.y, fall.x) * (width * 0.5f);
    const float alpha = (0.18f + 0.14f * fraction(u, 6)) * std::min(rain, 1.0f);
    out.push_back({{head - side, head + side, tail + side, tail - side}, alpha});
  }
}

}  // namespace qh::render
