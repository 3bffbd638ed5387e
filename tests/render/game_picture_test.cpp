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
  a.tools.color = static_cast<uint8_t>(k);  // what the colour palette sets
  tapSea(19, 19);
  waitBuild();
  ASSERT_TRUE(tapFace(19, 0, 19, 0, 1, 0));
  waitBuild();
  ASSERT_NE(a.town.cubesByt(19, 1, 19), 0) << "no block was built";
  // Grey ambient light and no haze, so the face's hue on screen is its paint's.
  h().engine.renderSettings.ambient = Color{0.5f, 0.5f, 0.5f, 1};
  h().engine.renderSettings.fog = false;
  Picture pic = renderPicture(h().engine);
  if (const char* dir = std::getenv("QH_PICTURES")) {
    std::string err;
    render::writePng(std::string(dir) + "/block" + std::to_string(k) + ".png", pic.width, pic.height, pic.rgba, &err);
  }
  const SeenPaint seen = paintAround(pic, h().project({19, 1, 19.5f}), 2);  // face 2, toward the camera
  EXPECT_EQ(seen.nearest, k) << "seen " << seen.mean.r << "," << seen.mean.g << "," << seen.mean.b;
}

INSTANTIATE_TEST_SUITE_P(, BlockInGame, ::testing::Range(0, 12));

using GamePicture = GameFixture;

// A block built with its special at the start's view shows the special: beside
// the same block built plain, the face toward the camera looks different and the
// other face the player sees does not.
TEST_F(GamePicture, ASpecialBuiltAtTheStartsViewShowsOnTheBlock) {
  QH_REQUIRE_GL();
  bootReturning();
  pressButton("buttonWall");
  tapSea(19, 19);
  waitBuild();
  auto blockPicture = [&](bool special) {
    pressButton("buttonWall");
    advance(0.3);  // the colours and specials slide in
    if (special) pressButton("buttonSpecial");
    EXPECT_EQ(admin().tools.special != 0, special);
    EXPECT_TRUE(tapFace(19, 0, 19, 0, 1, 0));
    waitBuild();
    advance(4.0);  // the smoke clears
    h().engine.renderSettings.fog = false;
    return renderPicture(h().engine);
  };
  const Picture plain = blockPicture(false);
  pressButton("buttonDelete");
  tapFace(19, 1, 19, 0, 1, 0);
  advance(4.0);
  ASSERT_EQ(admin().town.cubesByt(19, 1, 19), 0);
  const Picture special = blockPicture(true);
  ASSERT_EQ(admin().town.rotations(19, 1, 19), 2);
  // Pixels that differ clearly within a small square around a face's middle.
  auto differing = [&](vec3 faceMiddle) {
    const vec2 p = h().project(faceMiddle);
    int n = 0;
    for (int dy = -8; dy <= 8; ++dy)
      for (int dx = -8; dx <= 8; ++dx) {
        const Rgb a = plain.at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
        const Rgb b = special.at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
        n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
      }
    return n;
  };
  EXPECT_GT(differing({19.0f, 1.0f, 19.5f}), 17 * 17 / 2) << "the special does not show on face 2";
  EXPECT_LT(differing({18.5f, 1.0f, 19.0f}), 5) << "face 3 should look as before";
}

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
