// Pictures of roofs built in the real game: a row of roof A reads as one ridge with
// gables only at its open ends, and a square of roof C as one hipped roof.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "content/palette.hpp"
#include "support/town_helpers.hpp"
#include "render/gl_fixture.hpp"
#include "render/renderer.hpp"

namespace qh::test {
namespace {

constexpr int kRoofPaint = 1;  // falu red: far from the sage blocks, the gables and the sea
constexpr float kLip = -0.42f, kTop = 0.12f;

class RoofPicture : public TownFixture {
 protected:
  // Blocks on decks under each cell, then the roof tool on each block top.
  void build(const std::vector<std::pair<int, int>>& cells, int code) {
    std::vector<SavedCell> saved;
    for (auto [x, z] : cells) {
      saved.push_back({x, 0, z, 50});
      saved.push_back({x, 1, z, 50, 5});
    }
    startWith({}, [&] {
      for (const SavedCell& c : saved) {
        admin().town.cubesByt(c.X, c.Y, c.Z) = static_cast<uint8_t>(c.code);
        admin().town.colors(c.X, c.Y, c.Z) = static_cast<uint8_t>(c.color);
      }
      PlayerData::SaveCubes();
    });
    Admin& a = admin();
    a.economy.goldTotal = 1'000'000;
    a.tools.select = false;
    a.tools.type = static_cast<uint8_t>(code);  // what the roof palette sets
    a.tools.color = kRoofPaint;
    for (auto [x, z] : cells) {
      ASSERT_TRUE(tapFace(x, 1, z, 0, 1, 0));
      waitBuild();
      ASSERT_EQ(a.town.cubesByt(x, 2, z), code) << "no roof at " << x << ", " << z;
    }
    h().advance(4.5);  // the last smoke clears
  }
  Picture picture(const char* name) {
    h().engine.renderSettings.ambient = Color{0.5f, 0.5f, 0.5f, 1};
    h().engine.renderSettings.fog = false;
    Picture pic = renderPicture(h().engine);
    if (const char* dir = std::getenv("QH_PICTURES")) {
      std::string err;
      render::writePng(std::string(dir) + "/" + name + ".png", pic.width, pic.height, pic.rgba, &err);
    }
    return pic;
  }
  static float brightness(Rgb c) { return static_cast<float>(c.r + c.g + c.b) / 3.0f; }
  // The pale paint of trims: every channel high, hardly any hue.
  static bool trimLike(Rgb c) {
    return std::min({c.r, c.g, c.b}) > 150 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 45;
  }
  bool trimNear(const Picture& pic, vec3 at, int radius) {
    const vec2 p = h().project(at);
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        if (trimLike(pic.at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy))) return true;
    return false;
  }
};

// Three roofs A in a row along X (the ridge turns along the row, since blocks
// stand under its X sides). The camera sees the slope that falls toward Z+1.
TEST_F(RoofPicture, ARowOfRoofAShowsOneRidgeWithGablesAtItsEndsOnly) {
  QH_REQUIRE_GL();
  build({{18, 19}, {19, 19}, {20, 19}}, 102);
  const Picture pic = picture("roofA_row");
  // Down the slope toward the camera: one even shade along the whole row, where
  // gables side by side would turn their slopes to X and shade in stripes.
  for (float zl : {0.3f, 0.15f}) {
    const float y = 2 + kLip + (kTop - kLip) * (1.0f - 2.0f * zl);
    std::vector<float> seen;
    for (float x = 17.7f; x <= 20.3f; x += 0.2f) {
      const SeenPaint s = paintAround(pic, h().project({x, y, 19 + zl}), 1);
      EXPECT_EQ(s.nearest, kRoofPaint) << "at x " << x << ", z " << 19 + zl;
      seen.push_back((s.mean.r + s.mean.g + s.mean.b) / 3.0f);
    }
    const auto [lo, hi] = std::minmax_element(seen.begin(), seen.end());
    EXPECT_LT(*hi - *lo, 12.0f) << "the slope is not one plane along the row at z " << 19 + zl;
  }
  // No trim where two roofs meet; a trim on each open end.
  for (float x : {18.5f, 19.5f})
    for (float zl : {0.35f, 0.2f}) {
      const float y = 2 + kLip + (kTop - kLip) * (1.0f - 2.0f * zl);
      EXPECT_FALSE(trimNear(pic, {x, y, 19 + zl}, 1)) << "a trim between the roofs at x " << x;
    }
  for (float x : {17.5f, 20.5f}) {
    const float zl = 0.25f, y = 2 + kLip + (kTop - kLip) * (1.0f - 2.0f * zl);
    EXPECT_TRUE(trimNear(pic, {x, y, 19 + zl}, 2)) << "no trim on the open end at x " << x;
  }
}

// Nine roofs C in a square: one hipped roof, its top everywhere where a hipped
// roof's would be, in the roof's paint: no gap to the sea, no gable of a lean-to.
TEST_F(RoofPicture, NineRoofsCReadAsOneHippedRoof) {
  QH_REQUIRE_GL();
  std::vector<std::pair<int, int>> cells;
  for (int z = 18; z <= 20; ++z)
    for (int x = 18; x <= 20; ++x) cells.push_back({x, z});
  build(cells, 100);
  const Picture pic = picture("roofC_square");
  int misses = 0;
  std::string where;
  for (float u = 17.6f; u <= 20.41f; u += 0.2f)
    for (float v = 17.6f; v <= 20.41f; v += 0.2f) {
      // A hipped roof rises from the eave all round to the flat top a cell inside.
      const float d = std::min({u - 17.5f, 20.5f - u, v - 17.5f, 20.5f - v});
      const float y = 2 + kLip + (kTop - kLip) * std::min(1.0f, d);
      const SeenPaint s = paintAround(pic, h().project({u, y, v}), 0);
      if (s.nearest != kRoofPaint) {
        ++misses;
        where += " (" + std::to_string(u) + ", " + std::to_string(v) + ")";
      }
    }
  EXPECT_EQ(misses, 0) << "not the roof's paint at" << where;
  // The slopes the camera sees each in one shade: the slope toward Z+1 and
  // the one toward X-1 differ, as two sides of one roof turned apart.
  const auto shade = [&](vec3 p) {
    const SeenPaint s = paintAround(pic, h().project(p), 1);
    return (s.mean.r + s.mean.g + s.mean.b) / 3.0f;
  };
  const float midY = 2 + (kLip + kTop) / 2;
  const float front = shade({19, midY, 20.25f}), side = shade({17.75f, midY, 19});
  EXPECT_NEAR(shade({19.4f, midY, 20.25f}), front, 8.0f) << "the slope toward Z+1 breaks";
  EXPECT_NEAR(shade({18.6f, midY, 20.25f}), front, 8.0f) << "the slope toward Z+1 breaks";
  EXPECT_NEAR(shade({17.75f, midY, 19.4f}), side, 8.0f) << "the slope toward X-1 breaks";
  EXPECT_GT(std::abs(front - side), 4.0f) << "the slopes toward Z+1 and X-1 look alike";
}

}  // namespace
}  // namespace qh::test
