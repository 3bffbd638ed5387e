// Pictures of the real game after a session played through the game fixture.
#include <gtest/gtest.h>

#include "render/gl_fixture.hpp"
#include "render/renderer.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

class BlockInGame : public GameFixture, public ::testing::WithParamInterface<int> {};

TEST_P(BlockInGame, SideFaceShowsTheChosenColour) {
  QH_REQUIRE_GL();
  const int k = GetParam();
  bootReady();
  Admin& a = admin();
  pressButton("buttonWall");
  a.color = static_cast<uint8_t>(k);  // what the colour palette sets
  tapSea(19, 19);
  waitBuild();
  ASSERT_TRUE(tapFace(19, 0, 19, 0, 1, 0));
  waitBuild();
  ASSERT_NE(a.cubesByt(19, 1, 19), 0) << "no block was built";
  // Grey ambient light and no haze, so the face's hue on screen is its paint's.
  h().engine.renderSettings.ambient = Color{0.5f, 0.5f, 0.5f, 1};
  h().engine.renderSettings.fog = false;
  Picture pic = renderPicture(h().engine);
  if (const char* dir = std::getenv("QH_PICTURES")) {
    std::string err;
    render::writePng(std::string(dir) + "/block" + std::to_string(k) + ".png", pic.width, pic.height, pic.rgba, &err);
  }
  const SeenPaint seen = paintAround(pic, h().project({19, 1, 18.5f}), 2);
  EXPECT_EQ(seen.nearest, k) << "seen " << seen.mean.r << "," << seen.mean.g << "," << seen.mean.b;
}

INSTANTIATE_TEST_SUITE_P(, BlockInGame, ::testing::Range(0, 12));

using GamePicture = GameFixture;

TEST_F(GamePicture, ToolBarIsDrawnWhereItsRectIs) {
  QH_REQUIRE_GL();
  bootReady();
  GameObject* bar = find("PanelGame");
  GameObject* wall = find("ButtonWall");
  ASSERT_TRUE(bar && wall);
  Picture with = renderPicture(h().engine);
  bar->setActive(false);
  Picture without = renderPicture(h().engine);
  auto differs = [&](vec4 r, bool inside) {
    long n = 0, diff = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        bool in = x >= r.x && x < r.z && y >= r.y && y < r.w;
        if (in != inside) continue;
        ++n;
        Rgb a = with.at(x, y), b = without.at(x, y);
        diff += a.r != b.r || a.g != b.g || a.b != b.b;
      }
    return n ? static_cast<double>(diff) / static_cast<double>(n) : 0.0;
  };
  vec4 button = wall->getComponent<UIRect>()->screenRect();
  EXPECT_GT(differs(button, true), 0.5) << "the wall tool shows inside its rect";
  // The bar with the small palette buttons that hang beside it.
  vec4 all = bar->getComponent<UIRect>()->screenRect();
  for (auto* r : bar->getComponentsInChildren<UIRect>()) {
    vec4 q = r->screenRect();
    all = vec4(glm::min(vec2(all), vec2(q)), glm::max(vec2(all.z, all.w), vec2(q.z, q.w)));
  }
  EXPECT_EQ(differs(all + vec4(-3, -3, 3, 3), false), 0.0) << "nothing of the tool bar outside its rects";
}

}  // namespace
}  // namespace qh::test
