// Pictures of the four sky presets: each one's sky and light are its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "render/gl_fixture.hpp"
#include "render/renderer.hpp"
#include "support/game_fixture.hpp"
#include "ui/sky.hpp"

namespace qh::test {
namespace {

using SkyPicture = GameFixture;

float brightness(Rgb c) { return (c.r + c.g + c.b) / 3.0f; }
float distance(Rgb a, Rgb b) {
  return std::abs(float(a.r) - b.r) + std::abs(float(a.g) - b.g) + std::abs(float(a.b) - b.b);
}

TEST_F(SkyPicture, TheFourPresetsDifferInSkyAndLight) {
  QH_REQUIRE_GL();
  bootReady();
  pressButton("buttonWall");
  tapSea(19, 19);
  waitBuild();
  find("Canvas")->setActive(false);
  auto& sky = *find("PromotionManager")->getComponent<PromotionManager>();
  Rgb skies[4], decks[4];
  for (int n = 1; n <= 4; ++n) {
    sky.showNow(n);
    Picture pic = renderPicture(h().engine);
    if (const char* dir = std::getenv("QH_PICTURES")) {
      std::string err;
      render::writePng(std::string(dir) + "/sky" + std::to_string(n) + ".png", pic.width, pic.height, pic.rgba, &err);
    }
    skies[n - 1] = pic.at(pic.width / 2, pic.height - 3);
    const vec2 deck = h().project({19, 0.5f, 19});
    decks[n - 1] = pic.at(static_cast<int>(deck.x), static_cast<int>(deck.y));
  }
  // The far sea under the sky and its haze, at the top of the picture.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_GT(distance(skies[i], skies[j]), 30) << "skies " << i + 1 << " and " << j + 1;
  // Day brightest, night darkest and blue, rain grey.
  EXPECT_GT(brightness(decks[0]), brightness(decks[1]));
  EXPECT_GT(brightness(decks[1]), brightness(decks[2]));
  EXPECT_GT(brightness(decks[3]), brightness(decks[2]));
  EXPECT_GT(brightness(decks[0]), brightness(decks[3]));
  EXPECT_LT(brightness(skies[2]), 60);
  EXPECT_GT(skies[2].b, skies[2].r + 10);
  auto saturation = [](Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
  EXPECT_LT(saturation(skies[3]), saturation(skies[0]) * 0.6f) << "rain is grey";
}

}  // namespace
}  // namespace qh::test
