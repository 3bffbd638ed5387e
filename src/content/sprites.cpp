// Palette images as model recipes, and icons, flags and the locked look drawn in
// code with anti-aliased shapes.
#include "content/sprites.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>

#include "content/models.hpp"
#include "content/palette.hpp"
#include "engine/engine.hpp"

namespace qh::content {

namespace {

// Paints the game's flags and icons into pixel buffers and describes palette images as small
// prefabs with an optional material. Drawing goes through Painter: each shape supplies a signed
// distance, fill turns it into coverage, blend layers it over what is there, and texture converts
// the result to bytes, so later calls cover earlier ones. Prefab recipes instead build blocks,
// roofs and ornaments and assign shared materials to their parts. sprites() joins both kinds into
// one set, built on its first call and kept from then on.
constexpr float kPi = std::numbers::pi_v<float>;

// ---------------------------------------------------------------- 2D painter

struct Painter {
  int w, h;
  std::vector<float> px;  // premultiplied RGBA, rows bottom to top
  Painter(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height * 4), 0.0f) {}

  // Source-over blending on premultiplied values: the new colour is scaled by its effective alpha
  // and the old pixel keeps the remaining share. White at half cover on an empty pixel gives 0.5
  // in all four channels. Points outside the image are dropped here, so shapes may run past the
  // edges.
  void blend(int x, int y, Color c, float cover) {
    if (x < 0 || y < 0 || x >= w || y >= h || cover <= 0.0f) return;
    float a = std::clamp(cover, 0.0f, 1.0f) * c.a;
    float* p = &px[static_cast<size_t>((y * w + x) * 4)];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
  }

  // Fills where `dist` (signed distance in pixels, negative inside) is below zero,
  // with a one-pixel soft edge; `color` may vary with the point.
  template <class D, class C>
  void fill(float x0, float y0, float x1, float y1, const D& dist, const C& color) {
    // The box is widened by a pixel for the soft edge, then clamped to the image. A shape wholly
    // outside leaves the start above the end, and the loops do not run.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1), iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    int ix1 = std::min(w - 1, static_cast<int>(std::ceil(x1)) + 1), iy1 = std::min(h - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
      for (int x = ix0; x <= ix1; ++x) {
        // Distances are taken at pixel centres. That keeps an edge on a whole coordinate crisp:
        // the centres beside it lie at -0.5 and 0.5, which give full cover and none.
        vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        float d = dist(p);
        // Cover falls from 1 at half a pixel inside, through 0.5 on the edge, to 0 at half a pixel
        // outside. Deeper points give values above 1, which blend clamps.
        if (d < 0.5f) blend(x, y, color(p), 0.5f - d);
      }
  }
  // Wraps a fixed colour in a function and hands it to the general overload. The lambda does not
  // convert to Color, so the inner call cannot come back here.
  template <class D>
  void fill(float x0, float y0, float x1, float y1, const D& dist, Color c) {
    fill(x0, y0, x1, y1, dist, [c](vec2) { return c; });
  }

  // Distance to a box shrunk by the radius and then grown back by it, which rounds the corners.
  // For a box from 2 to 126 with radius 26, the middle of the left edge gives q = (26, -36) and
  // distance 26 - 26 = 0, while the corner point gives about 36.8 - 26 = 10.8, outside. A radius
  // of half the shorter side makes a pill.
  void rect(float x0, float y0, float x1, float y1, Color c, float radius = 0.0f) {
    vec2 ctr((x0 + x1) * 0.5f, (y0 + y1) * 0.5f), half((x1 - x0) * 0.5f, (y1 - y0) * 0.5f);
    fill(x0, y0, x1, y1, [=](vec2 p) {
      vec2 q = glm::abs(p - ctr) - half + vec2(radius);
      return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    }, c);
  }
  void circle(float cx, float cy, float r, Color c) {
    fill(cx - r, cy - r, cx + r, cy + r, [=](vec2 p) { return glm::length(p - vec2(cx, cy)) - r; }, c);
  }
  // The band is centred on r, so it covers r - width / 2 to r + width / 2. The box uses the whole
  // width and so has room to spare.
  void ring(float cx, float cy, float r, float width, Color c) {
    float o = r + width;
    fill(cx - o, cy - o, cx + o, cy + o,
         [=](vec2 p) { return std::abs(glm::length(p - vec2(cx, cy)) - r) - width * 0.5f; }, c);
  }
  // A ring between two angles (radians, counter-clockwise from +x).
  void arc(float cx, float cy, float r, float width, float a0, float a1, Color c) {
    // The sweep must have a1 no smaller than a0, and a0 no lower than -pi, because atan2 returns
    // -pi to pi and the loop below only raises angles. For a sweep from 3.49 to 5.93, a point
    // straight below the centre starts at -1.57 and becomes 4.71, which falls inside.
    float o = r + width;
    fill(cx - o, cy - o, cx + o, cy + o, [=](vec2 p) {
      vec2 d = p - vec2(cx, cy);
      float a = std::atan2(d.y, d.x);
      while (a < a0) a += 2 * kPi;
      if (a <= a1) return std::abs(glm::length(d) - r) - width * 0.5f;
      // Outside the sweep the distance is measured to the nearer end point, which gives the arc
      // round caps that reach half the width beyond a0 and a1.
      vec2 e0 = vec2(cx, cy) + r * vec2(std::cos(a0), std::sin(a0));
      vec2 e1 = vec2(cx, cy) + r * vec2(std::cos(a1), std::sin(a1));
      return std::min(glm::length(p - e0), glm::length(p - e1)) - width * 0.5f;
    }, c);
  }
  // A capsule: t is the nearest position along the segment, clamped to its ends, so both ends are
  // round and extend half the width past a and b. The small floor on the divisor keeps coinciding
  // points from dividing by zero; they draw a dot.
  void line(vec2 a, vec2 b, float width, Color c) {
    vec2 lo = glm::min(a, b) - vec2(width), hi = glm::max(a, b) + vec2(width);
    fill(lo.x, lo.y, hi.x, hi.y, [=](vec2 p) {
      vec2 pa = p - a, ba = b - a;
      float t = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
      return glm::length(pa - ba * t) - width * 0.5f;
    }, c);
  }
  // A call with a plain Color lands here, since a non-template function wins over the template on
  // an equal match. The colour becomes a constant function of the point.
  void polygon(const std::vector<vec2>& pts, Color c) { polygon(pts, [c](vec2) { return c; }); }
  template <class C>
  void polygon(const std::vector<vec2>& pts, const C& color) {
    // The bounds start inverted, so an empty list gives fill an empty range and nothing is drawn.
    vec2 lo(1e9f), hi(-1e9f);
    for (auto p : pts) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // The points are captured by reference, which is enough because fill finishes before this call
    // returns, even when the caller passes a temporary list.
    fill(lo.x, lo.y, hi.x, hi.y, [&pts](vec2 p) {
      float d = 1e9f;
      bool inside = false;
      // j trails i and starts at the last point, so the closing edge is included and callers need
      // not repeat the first point. The loop finds the distance to the nearest edge and, in the
      // same pass, which side the point is on.
      for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        vec2 a = pts[j], b = pts[i];
        vec2 pa = p - a, ba = b - a;
        float t = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
        d = std::min(d, glm::length(pa - ba * t));
        // Even-odd test: each edge crossed by a ray going right flips the flag. The first
        // condition holds only when the edge's ends have different heights, so the division that
        // follows never has a zero divisor. Either winding order works.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
      }
      return inside ? -d : d;
    }, color);
  }
  // Outer and inner corners alternate, starting with a tip at rot plus a quarter turn, so rot 0
  // points straight up. Five points give ten corners, 36 degrees apart. Callers that want a tip at
  // a given angle must subtract a quarter turn from it.
  void star(float cx, float cy, float ro, float ri, int points, float rot, Color c) {
    std::vector<vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
      float a = rot + kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(points);
      float r = (i % 2) ? ri : ro;
      pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    polygon(pts, c);
  }

  // Turns the premultiplied floats into straight-alpha bytes, keeping the row order. White at half
  // cover is stored as 0.5 in each channel, divides back to 1.0 and comes out as 255, 255, 255
  // with alpha 128; without the division, soft edges would darken.
  TextureRef texture(const std::string& name) const {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->rgba.resize(px.size());
    for (size_t i = 0; i < px.size(); i += 4) {
      float a = px[i + 3];
      for (size_t k = 0; k < 3; ++k) {
        // Almost empty pixels become black with zero alpha instead of dividing by nearly nothing.
        float v = a > 1e-6f ? px[i + k] / a : 0.0f;
        t->rgba[i + k] = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
      t->rgba[i + 3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    return t;
  }
};

// Channels are 0 to 255, but alpha is already a fraction from 0 to 1.
Color rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
// A factor above 1 lightens and is capped at full brightness per channel, so a strong factor can
// shift the hue. Alpha is kept.
Color shade(Color c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a}; }

const Color kWhite = rgb(255, 255, 255), kInk = rgb(52, 58, 72), kGoldC = rgb(248, 196, 52),
            kGoldDark = rgb(196, 132, 24), kRed = rgb(214, 62, 58), kShadowC = rgb(0, 0, 0, 0.25f);

// ---------------------------------------------------------------- flags

constexpr int kFlagW = 120, kFlagH = 80;

// Bands are listed from the top down, though y grows upward, so y starts at the full height and
// falls. Shares are fractions of the height and should add up to 1: a first share of 0.25 fills y
// from 60 to 80.
void stripesH(Painter& p, std::initializer_list<std::pair<float, Color>> bands) {
  float y = static_cast<float>(kFlagH);
  for (auto [share, c] : bands) {
    float hgt = share * kFlagH;
    p.rect(0, y - hgt, kFlagW, y, c);
    y -= hgt;
  }
}
// Bands run left to right with equal widths; three of them are 40 pixels each on the 120-pixel
// flag.
void stripesV(Painter& p, std::initializer_list<Color> bands) {
  float x = 0, wdt = static_cast<float>(kFlagW) / static_cast<float>(bands.size());
  for (Color c : bands) {
    p.rect(x, 0, x + wdt, kFlagH, c);
    x += wdt;
  }
}

// Indices 0 to 9 select a flag and any other value falls to the globe. Each case fills the whole
// field first and adds details on top, and the frame after the switch is shared by them all.
TextureRef drawFlag(int lang) {
  Painter p(kFlagW, kFlagH);
  const float W = kFlagW, H = kFlagH;
  switch (lang) {
    case 0: {  // Chinese: red field, a large and four small gold stars
      p.rect(0, 0, W, H, rgb(222, 41, 16));
      Color y = rgb(255, 222, 0);
      p.star(20, 58, 12, 4.6f, 5, 0, y);
      const vec2 small[4] = {{40, 72}, {48, 64}, {48, 53}, {40, 45}};
      for (int i = 0; i < 4; ++i) {
        // Turns each small star so that a tip points at the centre of the large one. The quarter
        // turn is taken off because star's first tip already points up at rotation 0.
        vec2 d = vec2(20, 58) - small[i];
        p.star(small[i].x, small[i].y, 4, 1.55f, 5, std::atan2(d.y, d.x) - kPi * 0.5f, y);
      }
      break;
    }
    case 1: {  // English: the Union flag
      Color blue = rgb(1, 33, 105), red = rgb(200, 16, 46);
      p.rect(0, 0, W, H, blue);
      p.line({0, 0}, {W, H}, 16, kWhite);
      p.line({0, H}, {W, 0}, 16, kWhite);
      // The red saltire, offset as the flag has it.
      p.line({0, H}, {W * 0.5f, H * 0.5f}, 5, red);
      p.line({W * 0.5f, H * 0.5f}, {W, 0}, 5, red);
      p.line({0, 0}, {W * 0.5f, H * 0.5f}, 5, red);
      p.line({W * 0.5f, H * 0.5f}, {W, H}, 5, red);
      // The upright cross must come after the diagonals, and its red after its white. White
      // reaches 13 pixels from the centre line and red 8, which leaves a 5-pixel white border on
      // each side.
      p.rect(W * 0.5f - 13, 0, W * 0.5f + 13, H, kWhite);
      p.rect(0, H * 0.5f - 13, W, H * 0.5f + 13, kWhite);
      p.rect(W * 0.5f - 8, 0, W * 0.5f + 8, H, red);
      p.rect(0, H * 0.5f - 8, W, H * 0.5f + 8, red);
      break;
    }
    case 2: stripesV(p, {rgb(0, 35, 149), kWhite, rgb(237, 41, 57)}); break;  // French
    // The float divisor matters: integer 1 / 3 would be 0 and give bands without height.
    case 3: stripesH(p, {{1 / 3.0f, rgb(0, 0, 0)}, {1 / 3.0f, rgb(221, 0, 0)}, {1 / 3.0f, rgb(255, 206, 0)}}); break;
    case 4:  // Japanese
      p.rect(0, 0, W, H, kWhite);
      p.circle(W * 0.5f, H * 0.5f, H * 0.3f, rgb(188, 0, 45));
      break;
    case 5: {  // Korean: the taegeuk and four trigrams
      p.rect(0, 0, W, H, kWhite);
      const vec2 c(W * 0.5f, H * 0.5f);
      const float r = 20;
      Color red = rgb(205, 46, 58), blue = rgb(0, 71, 160);
      // The circle turned along the flag's diagonal: red above, blue below, with the S.
      const float tilt = std::atan2(H, W);
      vec2 axis(std::cos(tilt), std::sin(tilt));
      // The distance function cuts out the disc and the colour function splits it. Here n points
      // to the upper left of the tilted axis, so that half starts out red and the other blue.
      p.fill(c.x - r, c.y - r, c.x + r, c.y + r, [=](vec2 q) { return glm::length(q - c) - r; },
             [=](vec2 q) {
               vec2 d = q - c;
               float along = glm::dot(d, axis);
               vec2 n(-axis.y, axis.x);
               float side = glm::dot(d, n);
               bool top = side > 0;
               // Two half-size discs, centred 10 pixels either way along the axis, override the
               // straight split and bend it into the S. The upper right one turns blue and the
               // lower left one red. They meet only at the centre, so the order of the two tests
               // does not matter.
               if (glm::length(d - axis * (r * 0.5f)) < r * 0.5f) top = false;
               if (glm::length(d + axis * (r * 0.5f)) < r * 0.5f) top = true;
               (void)along;
               return top ? red : blue;
             });
      // Trigrams: three bars each, some broken, at the four corners.
      const int pattern[4][3] = {{1, 1, 1}, {0, 1, 0}, {1, 0, 1}, {0, 0, 0}};
      const vec2 at[4] = {{W * 0.17f, H * 0.78f}, {W * 0.83f, H * 0.78f}, {W * 0.17f, H * 0.22f}, {W * 0.83f, H * 0.22f}};
      for (int k = 0; k < 4; ++k) {
        // The bars stack along the line from the centre to the corner and lie across it, so each
        // trigram is turned to face the middle. Their offsets are -4.5, 0 and 4.5 pixels.
        vec2 dir = glm::normalize(at[k] - c);
        vec2 perp(-dir.y, dir.x);
        for (int b = 0; b < 3; ++b) {
          vec2 m = at[k] + dir * (static_cast<float>(b - 1) * 4.5f);
          if (pattern[k][b]) {
            p.line(m - perp * 8.0f, m + perp * 8.0f, 3, kInk);
          } else {
            p.line(m - perp * 8.0f, m - perp * 1.5f, 3, kInk);
            p.line(m + perp * 1.5f, m + perp * 8.0f, 3, kInk);
          }
        }
      }
      break;
    }
    case 6: {  // Portuguese: green and red with the sphere
      p.rect(0, 0, W * 0.4f, H, rgb(0, 102, 0));
      p.rect(W * 0.4f, 0, W, H, rgb(255, 0, 0));
      p.ring(W * 0.4f, H * 0.5f, 13, 3.5f, rgb(255, 229, 0));
      p.rect(W * 0.4f - 7, H * 0.5f - 9, W * 0.4f + 7, H * 0.5f + 8, kWhite, 4);
      p.rect(W * 0.4f - 4, H * 0.5f - 5, W * 0.4f + 4, H * 0.5f + 4, rgb(0, 51, 153), 2);
      break;
    }
    case 7: stripesH(p, {{1 / 3.0f, kWhite}, {1 / 3.0f, rgb(0, 57, 166)}, {1 / 3.0f, rgb(213, 43, 30)}}); break;
    case 8:  // Spanish
      stripesH(p, {{0.25f, rgb(170, 21, 27)}, {0.5f, rgb(241, 191, 0)}, {0.25f, rgb(170, 21, 27)}});
      p.rect(W * 0.24f, H * 0.36f, W * 0.34f, H * 0.62f, rgb(170, 21, 27), 3);
      break;
    case 9: {  // Turkish: crescent and star
      Color red = rgb(227, 10, 23);
      p.rect(0, 0, W, H, red);
      p.circle(W * 0.36f, H * 0.5f, H * 0.25f, kWhite);
      // A red disc covers part of the white one to leave a crescent. White spans x from 23.2 to
      // 63.2 and red from 32 to 64, so the crescent is 8.8 pixels thick at the left and open at
      // the right. The star has to follow, or the red disc could cover its tips.
      p.circle(W * 0.40f, H * 0.5f, H * 0.2f, red);
      p.star(W * 0.58f, H * 0.5f, H * 0.125f, H * 0.05f, 5, -kPi * 0.5f, kWhite);
      break;
    }
    default: {  // a globe for a language without a flag
      p.rect(0, 0, W, H, rgb(70, 130, 190));
      Color land = rgb(240, 244, 248);
      p.ring(W * 0.5f, H * 0.5f, 28, 4, land);
      p.line({W * 0.5f - 28, H * 0.5f}, {W * 0.5f + 28, H * 0.5f}, 3, land);
      p.line({W * 0.5f, H * 0.5f - 28}, {W * 0.5f, H * 0.5f + 28}, 3, land);
      // Each curved meridian is part of a circle centred on the far side, so this one bulges left
      // to x = 53 and the next bulges right to x = 67.
      p.arc(W * 0.5f + 26, H * 0.5f, 33, 3, kPi * 0.7f, kPi * 1.3f, land);
      p.arc(W * 0.5f - 26, H * 0.5f, 33, 3, -kPi * 0.3f, kPi * 0.3f, land);
      break;
    }
  }
  // A thin frame so light flags read against light panels.
  p.fill(0, 0, W, H, [=](vec2 q) {
    // Distance to the nearest side of the image. Less 1, it gives full cover to the outermost
    // pixel centres, at 0.5, and none to the next ones, at 1.5, so the frame is exactly one pixel
    // wide.
    float d = std::min({q.x, q.y, W - q.x, H - q.y});
    return d - 1.0f;
  }, rgb(0, 0, 0, 0.35f));
  // The range test runs before the array is read, so a globe drawn for an unknown index never
  // looks up a language name.
  return p.texture(lang >= 0 && lang < 10 ? std::string("flag_") + kFlagLanguages[static_cast<size_t>(lang)]
                                          : std::string("flag_globe"));
}

// ---------------------------------------------------------------- icons

constexpr int kIcon = 128;

// The face sits 1.5 pixels higher than the dark rim, so more rim shows below and the coin looks
// thick. The face, inner ring and bar scale with r, but the shift and the shadow offset are fixed
// pixels.
void coinAt(Painter& p, float cx, float cy, float r) {
  p.circle(cx + 2, cy - 3, r, kShadowC);
  p.circle(cx, cy, r, kGoldDark);
  p.circle(cx, cy + 1.5f, r * 0.86f, kGoldC);
  p.ring(cx, cy + 1.5f, r * 0.62f, r * 0.08f, kGoldDark);
  p.rect(cx - r * 0.1f, cy - r * 0.35f + 1.5f, cx + r * 0.1f, cy + r * 0.35f + 1.5f, kGoldDark, r * 0.08f);
}

// All sizes scale with s around the given centre. The body shades from 0.8 at its base, 22 units
// below the centre, to 1.15 at the middle peak, 34 above, with shade capping bright channels. The
// band is drawn after the body so that it covers the lower edge, and the gems follow on top of the
// band.
void crownAt(Painter& p, float cx, float cy, float s, Color body) {
  std::vector<vec2> pts = {{cx - 40 * s, cy - 22 * s}, {cx + 40 * s, cy - 22 * s}, {cx + 46 * s, cy + 24 * s},
                           {cx + 22 * s, cy + 2 * s},  {cx, cy + 34 * s},        {cx - 22 * s, cy + 2 * s},
                           {cx - 46 * s, cy + 24 * s}};
  p.polygon(pts, [=](vec2 q) { return shade(body, 0.8f + 0.35f * (q.y - cy + 22 * s) / (56 * s)); });
  p.rect(cx - 40 * s, cy - 30 * s, cx + 40 * s, cy - 18 * s, shade(body, 0.8f), 3 * s);
  // The balls sit 2 units above the peaks: the middle peak is at 34 and its ball at 36, the outer
  // ones at 24 and 26.
  for (float x : {-46.0f, 0.0f, 46.0f}) p.circle(cx + x * s, cy + (x == 0 ? 36 : 26) * s, 6 * s, body);
  p.circle(cx, cy - 24 * s, 4.5f * s, kRed);
  p.circle(cx - 24 * s, cy - 24 * s, 3.5f * s, rgb(60, 140, 220));
  p.circle(cx + 24 * s, cy - 24 * s, 3.5f * s, rgb(60, 180, 110));
}

void diamondAt(Painter& p, float cx, float cy, float s) {
  Color c0 = rgb(120, 210, 250), c1 = rgb(70, 160, 235), c2 = rgb(190, 240, 255), c3 = rgb(40, 120, 210);
  // The lower triangle and the upper trapezoid give the whole outline; the later facets only
  // recolour parts of it, so they must come after. The lightest colour is on the left and in the
  // middle and the darkest on the right.
  p.polygon({{cx - 44 * s, cy + 14 * s}, {cx + 44 * s, cy + 14 * s}, {cx, cy - 42 * s}}, c1);
  p.polygon({{cx - 44 * s, cy + 14 * s}, {cx - 22 * s, cy + 38 * s}, {cx + 22 * s, cy + 38 * s}, {cx + 44 * s, cy + 14 * s}}, c0);
  p.polygon({{cx - 20 * s, cy + 14 * s}, {cx + 20 * s, cy + 14 * s}, {cx, cy - 42 * s}}, c2);
  p.polygon({{cx - 22 * s, cy + 38 * s}, {cx, cy + 14 * s}, {cx - 44 * s, cy + 14 * s}}, c2);
  p.polygon({{cx + 44 * s, cy + 14 * s}, {cx + 20 * s, cy + 14 * s}, {cx, cy - 42 * s}}, c3);
}

// White on a deep blue disc: it reads on the light panels and over the sea.
void speaker(Painter& p) {
  // Leaves the right half of the disc free, as the cone ends at x = 64. Callers add the waves or
  // the cross there afterwards, since the disc would hide anything drawn earlier.
  p.circle(64, 62, 60, kShadowC);
  p.circle(64, 64, 60, rgb(40, 92, 150));
  p.ring(64, 64, 57, 4, rgb(90, 150, 210));
  Color c = kWhite;
  p.rect(22, 50, 42, 78, c, 3);
  p.polygon({{38, 50}, {64, 30}, {64, 98}, {38, 78}}, c);
}

// Undo and redo: an arrow bending back over a white disc, mirrored for redo.
void historyArrow(Painter& p, bool back) {
  const float C = kIcon * 0.5f;
  const float m = back ? 1.0f : -1.0f;
  p.circle(C, C, 52, kWhite);
  const Color ink = rgb(40, 110, 190);
  const float r = 28, a0 = back ? 0.15f : kPi - 2.4f, a1 = back ? 2.4f : kPi - 0.15f;
  p.arc(C, C - 8, r, 11, a0, a1, ink);
  const vec2 tip = vec2(C, C - 8) + r * vec2(std::cos(a1), std::sin(a1));
  p.polygon({tip + vec2(-18 * m, 4), tip + vec2(14 * m, 12), tip + vec2(6 * m, -20)}, ink);
}

TextureRef drawIcon(const std::string& name) {
  Painter p(kIcon, kIcon);
  const float C = kIcon * 0.5f;
  if (name == "undo" || name == "redo") {
    historyArrow(p, name == "undo");
  } else if (name == "camera") {  // photo mode
    p.rect(18, 30, 110, 96, rgb(60, 70, 90), 12);
    p.rect(44, 90, 84, 106, rgb(60, 70, 90), 6);
    p.circle(C, 62, 26, kWhite);
    p.circle(C, 62, 18, rgb(40, 110, 190));
    p.circle(96, 84, 5, rgb(255, 200, 40));
  } else if (name == "shutter") {  // the round release of a camera
    p.circle(C, C, 58, kWhite);
    p.circle(C, C, 50, rgb(60, 70, 90));
    p.circle(C, C, 40, kWhite);
  } else if (name == "share") {  // three joined dots
    p.line({38, 64}, {88, 36}, 8, rgb(60, 70, 90));
    p.line({38, 64}, {88, 92}, 8, rgb(60, 70, 90));
    for (vec2 q : {vec2(38, 64), vec2(88, 36), vec2(88, 92)}) p.circle(q.x, q.y, 14, rgb(40, 110, 190));
  } else if (name == "model") {  // a cube seen from a corner: the town in 3D
    const vec2 top(C, 112), mid(C, 70), bottom(C, 16), l0(24, 91), l1(24, 39), r0(104, 91), r1(104, 39);
    p.polygon({top, r0, mid, l0}, rgb(120, 180, 235));
    p.polygon({l0, mid, bottom, l1}, rgb(40, 110, 190));
    p.polygon({mid, r0, r1, bottom}, rgb(60, 70, 90));
  } else if (name == "album") {  // pictures stacked in a pile
    p.rect(30, 34, 108, 100, rgb(60, 70, 90), 6);
    p.rect(20, 24, 98, 90, kWhite, 6);
    p.rect(26, 38, 92, 84, rgb(90, 160, 220), 3);
    p.polygon({{26, 38}, {56, 66}, {74, 50}, {92, 64}, {92, 38}}, rgb(60, 140, 90));
    p.circle(76, 72, 6, rgb(255, 200, 40));
  } else if (name == "home") {  // a house
    p.polygon({{C, 104}, {108, 64}, {20, 64}}, kRed);
    p.rect(32, 22, 96, 66, kWhite, 2);
    p.rect(56, 22, 72, 48, rgb(150, 100, 60), 2);
  } else if (name == "soundOn") {
    speaker(p);
    p.arc(64, 64, 16, 7, -0.9f, 0.9f, kWhite);
    p.arc(64, 64, 32, 7, -0.9f, 0.9f, kWhite);
  } else if (name == "soundOff") {
    speaker(p);
    p.line({76, 46}, {104, 82}, 10, rgb(255, 120, 110));
    p.line({76, 82}, {104, 46}, 10, rgb(255, 120, 110));
  } else if (name == "credits") {  // a scroll with lines of names
    Color paper = rgb(250, 238, 205), edge = rgb(170, 130, 80);
    p.rect(26, 16, 102, 112, edge, 8);
    p.rect(29, 19, 99, 109, paper, 6);
    for (float y : {22.0f, 106.0f}) {
      p.circle(26, y, 10, edge);
      p.circle(102, y, 10, edge);
      p.rect(26, y - 10, 102, y + 10, edge, 2);
      p.rect(26, y - 6, 102, y + 6, shade(paper, 0.9f), 2);
    }
    for (int i = 0; i < 4; ++i) {
      const float y = 84.0f - 14.0f * static_cast<float>(i);
      p.rect(40, y - 3, i % 2 ? 76.0f : 88.0f, y + 3, kInk, 3);
    }
  } else if (name == "otherGame") {  // a game pad: another game, not a stall
    Color body = rgb(90, 70, 170), dark = rgb(60, 44, 124);
    p.circle(36, 56, 26, body);
    p.circle(92, 56, 26, body);
    p.rect(36, 44, 92, 86, body, 14);
    p.rect(34, 62, 58, 70, kWhite, 2);
    p.rect(42, 54, 50, 78, kWhite, 2);
    p.circle(86, 72, 6, rgb(250, 200, 60));
    p.circle(98, 60, 6, rgb(110, 210, 130));
    p.ring(64, 62, 60, 3, dark);
  } else if (name == "starEmpty") {  // a star still to be chosen
    p.star(C, C - 4, 56, 24, 5, 0, rgb(150, 140, 120));
    p.star(C, C - 3, 48, 20, 5, 0, rgb(236, 230, 214));
  } else if (name == "later") {  // a clock: ask again another day
    p.circle(C, C, 52, rgb(120, 130, 150));
    p.circle(C, C, 44, kWhite);
    p.line({C, C}, {C, C + 32}, 8, kInk);
    p.line({C, C}, {C + 22, C - 8}, 8, kInk);
    p.circle(C, C, 6, kInk);
  } else if (name == "plate") {  // the body of wide buttons
    p.rect(2, 2, 126, 126, rgb(20, 50, 90), 26);
    p.rect(6, 8, 122, 124, rgb(52, 118, 186), 22);
  } else if (name == "pointerSide") {  // the hint pointer turned to point right
    p.polygon({{118, C}, {70, C + 44}, {70, C + 18}, {12, C + 18}, {12, C - 18}, {70, C - 18}, {70, C - 44}},
              [](vec2 q) { return shade(rgb(255, 200, 40), 0.85f + 0.3f * q.y / kIcon); });
  } else if (name == "locked") {
    // A padlock on a grey tile: plainly not for picking yet.
    p.rect(6, 6, 122, 122, rgb(96, 104, 118), 18);
    p.rect(10, 10, 118, 118, rgb(128, 136, 150), 15);
    p.arc(C, 70, 22, 10, 0.0f, kPi, rgb(220, 224, 230));
    p.rect(30, 26, 98, 74, kGoldC, 8);
    p.rect(30, 26, 98, 36, kGoldDark, 6);
    p.circle(C, 56, 7, kInk);
    p.rect(C - 3, 40, C + 3, 56, kInk, 2);
  } else if (name == "select") {  // a hand for the tax-collecting tap
    Color skin = rgb(255, 214, 170), edge = rgb(190, 130, 90);
    p.rect(38, 18, 92, 70, edge, 16);
    p.rect(41, 21, 89, 67, skin, 14);
    for (int i = 0; i < 3; ++i) p.rect(56.0f + 12.0f * i, 60, 67.0f + 12.0f * i, 92.0f - 5.0f * i, skin, 5);
    p.rect(42, 60, 54, 112, skin, 6);
    p.line({40, 46}, {24, 70}, 13, skin);
  } else if (name == "erase") {  // delete: a red cross on a white disc
    p.circle(C, C, 52, kWhite);
    p.line({38, 38}, {90, 90}, 16, kRed);
    p.line({38, 90}, {90, 38}, 16, kRed);
  } else if (name == "gold") {
    coinAt(p, 48, 40, 26);
    coinAt(p, 82, 52, 26);
    coinAt(p, 60, 78, 28);
  } else if (name == "coin") {
    coinAt(p, C, C, 50);
  } else if (name == "crown") {
    crownAt(p, C, C - 4, 1.1f, kGoldC);
  } else if (name == "diamond") {
    diamondAt(p, C, C, 1.2f);
  } else if (name == "shop") {  // a market stall
    p.rect(20, 16, 108, 70, rgb(250, 240, 220), 4);
    p.rect(50, 16, 78, 52, rgb(150, 100, 60), 3);
    for (int i = 0; i < 5; ++i)
      p.polygon({{14.0f + 20 * i, 70}, {34.0f + 20 * i, 70}, {34.0f + 20 * i, 104}, {14.0f + 20 * i, 104}},
                i % 2 ? kWhite : kRed);
    for (int i = 0; i < 5; ++i) p.circle(24.0f + 20 * i, 70, 10, i % 2 ? kWhite : kRed);
  } else if (name == "menu") {
    for (int i = 0; i < 3; ++i) p.rect(24, 34.0f + 26 * i, 104, 48.0f + 26 * i, kWhite, 7);
  } else if (name == "rotate") {  // the plate of the hold-to-turn button
    p.circle(C, C, 60, rgb(40, 60, 90, 0.9f));
    p.circle(C, C, 54, rgb(47, 127, 184));
  } else if (name == "turnArrow") {  // hold to rotate: an arrow curving round the town
    p.arc(C, C, 36, 12, 0.5f, 2 * kPi - 0.9f, kWhite);
    const float a = 0.5f;
    const vec2 end = vec2(C, C) + 36.0f * vec2(std::cos(a), std::sin(a));
    const vec2 out(std::cos(a), std::sin(a)), along(std::sin(a), -std::cos(a));
    p.polygon({end + out * 20.0f, end - out * 20.0f, end + along * 24.0f}, kWhite);
  } else if (name == "direction") {  // change direction: two arrows, one each way
    p.circle(C, C, 56, rgb(40, 60, 90, 0.9f));
    p.circle(C, C, 50, kWhite);
    const Color ink = rgb(47, 127, 184);
    p.arc(C, C, 30, 9, 0.35f, kPi - 0.35f, ink);
    p.arc(C, C, 30, 9, kPi + 0.35f, 2 * kPi - 0.35f, ink);
    auto head = [&](float a, float turn) {
      const vec2 end = vec2(C, C) + 30.0f * vec2(std::cos(a), std::sin(a));
      const vec2 out(std::cos(a), std::sin(a)), along = turn * vec2(std::sin(a), -std::cos(a));
      p.polygon({end + out * 15.0f, end - out * 15.0f, end + along * 18.0f}, ink);
    };
    head(0.35f, 1.0f);        // the upper arrow turns clockwise
    head(kPi + 0.35f, 1.0f);  // and so does the lower one, pointing back
  } else if (name == "skyDay" || name == "skySunset" || name == "skyNight" || name == "skyRain") {
    const int k = name == "skyDay" ? 0 : name == "skySunset" ? 1 : name == "skyNight" ? 2 : 3;
    const auto& sky = palette::kSkies[static_cast<size_t>(k)];
    p.rect(4, 4, 124, 124, rgb(40, 60, 90, 0.9f), 20);
    p.fill(8, 8, 120, 120, [](vec2 q) {
      const vec2 d = glm::abs(q - vec2(64)) - vec2(56 - 16);
      return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - 16;
    }, [&](vec2 q) {
      const float t = std::clamp((q.y - 8) / 112.0f, 0.0f, 1.0f);
      return Color(sky.horizon.r + (sky.zenith.r - sky.horizon.r) * t,
                   sky.horizon.g + (sky.zenith.g - sky.horizon.g) * t,
                   sky.horizon.b + (sky.zenith.b - sky.horizon.b) * t, 1);
    });
    if (k == 0) {
      for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4;
        p.line(vec2(C, 70) + 30.0f * vec2(std::cos(a), std::sin(a)),
               vec2(C, 70) + 44.0f * vec2(std::cos(a), std::sin(a)), 6, rgb(255, 220, 80));
      }
      p.circle(C, 70, 22, rgb(255, 214, 60));
    } else if (k == 1) {
      p.circle(C, 34, 30, rgb(255, 150, 60));
      p.rect(8, 8, 120, 34, rgb(70, 60, 110), 6);
    } else if (k == 2) {
      p.circle(72, 72, 28, rgb(245, 240, 210));
      p.circle(86, 82, 24, sky.zenith);
      for (const vec2 st : {vec2(30, 96), vec2(44, 40), vec2(100, 34), vec2(26, 60)}) p.circle(st.x, st.y, 3, kWhite);
    } else {
      const Color cloud = rgb(235, 238, 242);
      p.circle(48, 78, 20, cloud);
      p.circle(74, 84, 24, cloud);
      p.rect(30, 60, 98, 80, cloud, 10);
      for (int i = 0; i < 4; ++i) p.line({36.0f + 18 * i, 50}, {28.0f + 18 * i, 26}, 5, rgb(70, 130, 210));
    }
  } else if (name == "pointer") {  // the hint pointer: an arrow pointing down
    p.polygon({{C, 10}, {C + 44, 58}, {C + 18, 58}, {C + 18, 116}, {C - 18, 116}, {C - 18, 58}, {C - 44, 58}},
              [](vec2 q) { return shade(rgb(255, 200, 40), 0.85f + 0.3f * q.y / kIcon); });
  } else if (name == "chest") {
    Color wood = rgb(150, 92, 48), dark = rgb(100, 58, 28);
    p.rect(14, 14, 114, 70, wood, 6);
    p.rect(14, 70, 114, 100, shade(wood, 1.15f), 14);
    for (float x : {30.0f, 98.0f}) p.rect(x - 6, 14, x + 6, 100, kGoldDark, 2);
    p.rect(14, 64, 114, 74, dark);
    p.rect(C - 10, 50, C + 10, 78, kGoldC, 4);
    p.circle(C, 62, 3.5f, dark);
  } else if (name == "star") {
    p.star(C, C - 4, 56, 24, 5, 0, kGoldC);
    p.star(C, C - 2, 44, 19, 5, 0, shade(kGoldC, 1.1f));
  } else if (name == "panel") {  // the rounded sheet behind panels
    p.rect(2, 2, 126, 126, rgb(40, 60, 90), 24);
    p.rect(8, 8, 120, 120, rgb(250, 246, 236), 20);
  } else if (name == "shadow") {  // dark fading outward from a rounded card
    const vec2 ctr(C, C), half(C - 40.0f);
    for (int y = 0; y < kIcon; ++y)
      for (int x = 0; x < kIcon; ++x) {
        const vec2 q = glm::abs(vec2(x + 0.5f, y + 0.5f) - ctr) - half + vec2(20.0f);
        const float d = glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - 20.0f;
        const float t = std::clamp(1.0f - d / 40.0f, 0.0f, 1.0f);
        p.blend(x, y, rgb(10, 20, 35), 0.45f * t * t);
      }
  } else if (name == "close") {
    p.circle(C, C - 2, 56, kShadowC);
    p.circle(C, C, 56, rgb(160, 40, 36));
    p.circle(C, C + 1, 51, kRed);
    p.line({44, 44}, {84, 84}, 14, kWhite);
    p.line({44, 84}, {84, 44}, 14, kWhite);
  } else if (name == "more") {
    p.circle(C, C, 52, rgb(70, 160, 110));
    p.rect(C - 8, 30, C + 8, 98, kWhite, 4);
    p.rect(30, C - 8, 98, C + 8, kWhite, 4);
  } else if (name == "shopOn" || name == "shopOff") {  // a shop tab, lit or dimmed
    bool on = name == "shopOn";
    p.rect(4, 4, 124, 124, on ? rgb(255, 190, 60) : rgb(150, 150, 160), 22);
    p.rect(12, 12, 116, 116, on ? rgb(255, 224, 130) : rgb(200, 200, 208), 18);
  } else {
    p.rect(8, 8, 120, 120, rgb(200, 200, 200), 16);
  }
  return p.texture(name);
}

// ---------------------------------------------------------------- model recipes

SpriteRef named(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  return s;
}

// The material may be null, for models whose parts were painted while they were built. The
// swatches pass one so that many colours can share one model.
SpriteRef recipe(const std::string& name, PrefabRef model, MaterialRef material = nullptr) {
  auto s = named(name);
  s->model = std::move(model);
  s->modelMaterial = std::move(material);
  return s;
}

SpriteRef picture(const std::string& name, TextureRef tex) {
  auto s = named(name);
  s->texture = std::move(tex);
  return s;
}

// Every part gets the same shared material, not a copy, so a later change to that material would
// show on all of them.
void paint(const std::vector<MeshRenderer*>& parts, const MaterialRef& m) {
  for (auto* r : parts) r->material = m;
}
// For visuals that hand back objects instead of renderers; objects without a MeshRenderer are
// skipped.
void paint(const std::vector<GameObject*>& parts, const MaterialRef& m) {
  for (auto* o : parts)
    if (auto* r = o->getComponent<MeshRenderer>()) r->material = m;
}

// A block showing face model `face` on the two faces the palette camera sees,
// 2 and 3; a special stands on face 2, where a block built at the start's view
// gets it.
void blockWith(GameObject& root, int face, int special, const MaterialRef& paintMat) {
  auto v = blockVisual(root);
  for (int i : {0, 1}) {
    v.pillarsH[static_cast<size_t>(i)]->setActive(false);
  }
  v.pillarsV[1]->setActive(false);  // the far corner, between faces 0 and 1
  for (int i : {2, 3}) {
    auto& hang = root.engine().createObject("wall", v.wallsT[static_cast<size_t>(i)]);
    if (special >= 0 && i == 2) paint(specialFaceVisual(hang, special), paintMat);
    else paint(faceVisual(hang, face), paintMat);
  }
}

// The index is not checked, so callers must keep it within the colour list.
MaterialRef paintFor(int i) { return materials().colors[static_cast<size_t>(i)]; }

// A roof one unit up, on top of a painted block, with the listed edge pieces switched on. A
// negative tile adds none. The lambda captures by value, so it does not depend on this function's
// parameters still existing when the builder runs.
PrefabRef roofOnBlock(const std::string& name, int kind, float yaw, std::vector<int> edges, int tile) {
  return makePrefab(name, [=](GameObject& root) {
    auto& block = root.engine().createObject("block", &root);
    blockWith(block, 0, -1, paintFor(0));
    auto& roof = root.engine().createObject("roof", &root);
    roof.setLocalPosition({0, 1, 0});
    roof.setLocalRotation(yawRotation(yaw));
    auto v = roofVisual(roof, kind);
    paint(v.allParts, paintFor(1));
    for (int e : edges) v.edges[static_cast<size_t>(e)]->setActive(true);
    if (tile >= 0) {
      auto& t = root.engine().createObject("tile", v.pointRoof);
      paint(tileVisual(t, tile), paintFor(1));
    }
  });
}

// A lone roof B sloping down toward the palette camera, with its two trims.
RoofVisual roofBFacingTheCamera(GameObject& root) {
  auto& roof = root.engine().createObject("roof", &root);
  roof.setLocalRotation(yawRotation(180));
  auto v = roofVisual(roof, 1);
  paint(v.allParts, paintFor(1));
  v.edges[1]->setActive(true);
  v.edges[3]->setActive(true);
  return v;
}

}  // namespace

// Paints a new texture on every call, as does iconTexture; neither looks in the set that sprites()
// keeps, so callers should hold on to the result.
TextureRef flagTexture(int language) { return drawFlag(language); }
TextureRef iconTexture(const std::string& name) { return drawIcon(name); }

const SpriteSet& sprites() {
  static const SpriteSet set = [] {
    SpriteSet s;
    const auto& m = materials();
    for (int k = 0; k < 12; ++k) {
      auto model = makePrefab("paletteFace" + std::to_string(k), [k](GameObject& root) {
        blockWith(root, k, -1, paintFor(9));
      });
      (k < 6 ? s.walls : s.windows).push_back(recipe((k < 6 ? "wall" : "window") + std::to_string(k % 6), model));
    }
    // The roof palette: roof C (a joined roof: four corners meeting), B, A and the railing.
    s.roofs.push_back(recipe("roofC", makePrefab("paletteRoofC", [](GameObject& root) {
      const int yaw[4] = {90, 0, 270, 180};
      const vec3 at[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
      for (int i = 0; i < 4; ++i) {
        auto& r = root.engine().createObject("corner", &root);
        r.setLocalPosition(at[i]);
        r.setLocalRotation(yawRotation(static_cast<float>(yaw[i])));
        paint(roofVisual(r, 2).allParts, paintFor(3));
      }
    })));
    // Roof B turned to slope down toward face 2, the one the palette camera faces.
    s.roofs.push_back(recipe("roofB", roofOnBlock("paletteRoofB", 1, 180, {1, 3}, -1)));
    s.roofs.push_back(recipe("roofA", roofOnBlock("paletteRoofA", 0, 0, {0, 2}, -1)));
    s.roofs.push_back(recipe("railing", makePrefab("paletteRailing", [](GameObject& root) {
      railingVisual(root);
    })));
    for (int k = 0; k < 4; ++k)
      s.ornaments.push_back(recipe("ornament" + std::to_string(k), makePrefab("paletteOrnament" + std::to_string(k), [k](GameObject& root) {
        paint(ornamentVisual(root, k), paintFor(k == 0 ? 6 : k == 1 ? 10 : k == 2 ? 1 : 3));
      })));
    // Swatches: a painted cube for blocks, a roof for roofs; the recipe's material
    // paints every part.
    auto swatch = makePrefab("paletteSwatch", [](GameObject& root) { blockWith(root, 0, -1, paintFor(0)); });
    auto roofSwatch = makePrefab("paletteRoofSwatch", [](GameObject& root) {
      auto v = roofVisual(root, 0);
      v.edges[0]->setActive(true);
      v.edges[2]->setActive(true);
    });
    for (size_t i = 0; i < 12; ++i) {
      s.colors.push_back(recipe("color" + std::to_string(i), swatch, m.colors[i]));
      s.colorsR.push_back(recipe("colorRoof" + std::to_string(i), roofSwatch, m.roofColors[i]));
    }
    for (int k = 0; k < 5; ++k)
      s.specials1.push_back(recipe("special" + std::to_string(k), makePrefab("paletteSpecial" + std::to_string(k), [k](GameObject& root) {
        blockWith(root, 0, k, paintFor(6));
      })));
    for (int k = 1; k <= 4; ++k)
      s.specials2.push_back(recipe("roofSpecial" + std::to_string(k - 1), makePrefab("paletteTile" + std::to_string(k), [k](GameObject& root) {
        auto v = roofBFacingTheCamera(root);
        auto& t = root.engine().createObject("tile", v.pointRoof);
        paint(tileVisual(t, k), paintFor(1));
      })));
    s.roof0 = recipe("roofPlain", makePrefab("paletteRoofPlain", [](GameObject& root) { roofBFacingTheCamera(root); }));
    // The two spare slots show one globe, drawn once.
    for (int i = 0; i < 10; ++i) s.flags.push_back(picture("flag" + std::to_string(i), drawFlag(i)));
    const TextureRef globe = drawFlag(10);
    for (int i = 10; i < 12; ++i) s.flags.push_back(picture("flag" + std::to_string(i), globe));
    auto icon = [](const char* n) { return picture(n, drawIcon(n)); };
    s.soundOn = icon("soundOn");
    s.soundOff = icon("soundOff");
    s.shopOn = icon("shopOn");
    s.shopOff = icon("shopOff");
    s.locked = icon("locked");
    s.select = icon("select");
    s.erase = icon("erase");
    s.gold = icon("gold");
    s.crown = icon("crown");
    s.diamond = icon("diamond");
    s.shop = icon("shop");
    s.menu = icon("menu");
    s.rotate = icon("rotate");
    s.turnArrow = icon("turnArrow");
    s.skyDay = icon("skyDay");
    s.skySunset = icon("skySunset");
    s.skyNight = icon("skyNight");
    s.skyRain = icon("skyRain");
    s.direction = icon("direction");
    s.pointer = icon("pointer");
    s.coin = icon("coin");
    s.chest = icon("chest");
    s.star = icon("star");
    s.panel = icon("panel");
    // Rounded corners that keep their round however wide the panel is.
    s.panel->border = vec4(32.0f);
    s.panel->borderUnits = 1.5f;
    s.shadow = icon("shadow");
    s.shadow->border = vec4(60.0f);
    s.shadow->borderUnits = 1.0f;
    s.close = icon("close");
    s.more = icon("more");
    s.camera = icon("camera");
    s.shutter = icon("shutter");
    s.share = icon("share");
    s.home = icon("home");
    s.model = icon("model");
    s.album = icon("album");
    s.undo = icon("undo");
    s.redo = icon("redo");
    s.plate = icon("plate");
    s.plate->border = vec4(34.0f);
    s.plate->borderUnits = 1.0f;
    s.credits = icon("credits");
    s.otherGame = icon("otherGame");
    s.starEmpty = icon("starEmpty");
    s.later = icon("later");
    s.pointerSide = icon("pointerSide");
    return s;
  }();
  return set;
}

}  // namespace qh::content
