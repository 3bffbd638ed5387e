#pragma once
// Offscreen pictures of small scenes: one hidden window and its GLES context for
// the whole test program, a renderer, and pixel helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "render/renderer.hpp"

namespace qh::test {

struct Rgb {
  int r, g, b;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows bottom to top
  Rgb at(int x, int y) const;
  Rgb at(vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }
  // Fraction of pixels in [x0, x1) x [y0, y1) for which pred holds.
  template <class F>
  double fraction(int x0, int y0, int x1, int y1, F pred) const {
    long n = 0, hit = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n)
        if (pred(at(x, y))) ++hit;
    return n ? static_cast<double>(hit) / static_cast<double>(n) : 0.0;
  }
};

// The shared renderer, or nullptr with the reason in `why` when no OpenGL ES 3
// context can be made.
render::Renderer* sharedRenderer(std::string* why);

// Renders one frame of `engine` at its screen size into an offscreen target.
Picture renderPicture(Engine& engine, render::FrameStats* stats = nullptr);

#define QH_REQUIRE_GL()                                                              \
  std::string glWhy_;                                                                \
  ASSERT_NE(::qh::test::sharedRenderer(&glWhy_), nullptr)                            \
      << "no OpenGL ES 3 context for offscreen pictures: " << glWhy_                 \
      << " (these tests need Mesa and SDL_VIDEODRIVER=offscreen)"

// Water-like: blue clearly above red.
inline bool bluish(Rgb c) { return c.b > c.r + 30 && c.b >= c.g - 10; }

// The mean colour of the square of pixels within `radius` of `p`, and the town
// paint (of the twelve) whose hue is nearest to it.
struct SeenPaint {
  vec3 mean{0.0f};
  int nearest = -1;
};
SeenPaint paintAround(const Picture& pic, vec2 p, int radius);

}  // namespace qh::test
