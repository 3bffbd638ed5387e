// Pictures of the four sky presets: each one's sky and light are its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "render/gl_fixture.hpp"
#include "render/rain.hpp"
#include "render/renderer.hpp"
#include "support/game_fixture.hpp"
#include "ui/sky.hpp"

namespace qh::test {
namespace {

using SkyPicture = GameFixture;

float brightness(Rgb c) { return (c.r + c.g + c.b) / 3.0f; }
// Adds up the difference of each channel: 0 for equal colours, 765 between black and white.
float distance(Rgb a, Rgb b) {
  return std::abs(float(a.r) - b.r) + std::abs(float(a.g) - b.g) + std::abs(float(a.b) - b.b);
}

TEST_F(SkyPicture, TheFourPresetsDifferInSkyAndLight) {
  QH_REQUIRE_GL();
  bootReady();
  pressButton("buttonWall");
  tapSea(19, 19);
  waitBuild();
  // The canvas goes off only after the wall button has been used, and before the first picture.
  find("Canvas")->setActive(false);
  auto& sky = *find("PromotionManager")->getComponent<PromotionManager>();
  Rgb skies[4], decks[4];
  for (int n = 1; n <= 4; ++n) {
    // Presets count from 1 and the arrays from 0, so night, the third preset, is found at index 2
    // below.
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
  // Together the four checks put day first and night last. The second preset and rain both lie
  // between them, and their order to each other is left open.
  EXPECT_GT(brightness(decks[1]), brightness(decks[2]));
  EXPECT_GT(brightness(decks[3]), brightness(decks[2]));
  EXPECT_GT(brightness(decks[0]), brightness(decks[3]));
  EXPECT_LT(brightness(skies[2]), 60);
  EXPECT_GT(skies[2].b, skies[2].r + 10);
  // The spread between the strongest and weakest channel is 0 for a pure grey. Rain must stay
  // under 60% of the day's spread.
  auto saturation = [](Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
  EXPECT_LT(saturation(skies[3]), saturation(skies[0]) * 0.6f) << "rain is grey";
}

// Drops ring on the open sea as hard as it rains, drawn in the town's depth:
// a deck hides them. The streaks falling over the picture are left out.
TEST_F(SkyPicture, DropsRingOnTheSeaAndADeckHidesThem) {
  QH_REQUIRE_GL();
  bootReady();
  pressButton("buttonWall");
  tapSea(19, 19);
  waitBuild();
  find("Canvas")->setActive(false);
  find("PromotionManager")->getComponent<PromotionManager>()->showNow(4);
  auto& rs = h().engine.renderSettings;
  // No frame runs between the shots, so the scene's time stands still and whatever differs between
  // two pictures comes from the rain strength.
  auto shot = [&](float rain) {
    rs.rain = rain;
    return renderPicture(h().engine);
  };
  const Picture dry = shot(0.0f), light = shot(0.3f), hard = shot(1.0f);
  if (const char* dir = std::getenv("QH_PICTURES")) {
    std::string err;
    render::writePng(std::string(dir) + "/rings.png", hard.width, hard.height, hard.rgba, &err);
  }
  // Pixels a streak may touch, at either strength.
  std::vector<render::RainStreak> streaks;
  // Asks for the streaks at full strength and at the same engine time as the pictures, so they
  // fall where the pictures show them.
  render::rainStreaks(1.0f, h().engine.time(), hard.width, hard.height, streaks);
  // Measures a pixel's distance to the streak's middle line, between the midpoints of its two
  // ends. With ends (10, 10) and (10, 30), pixel (12, 20) gives t 0.5 and distance 2, so it is
  // left out. Pixel (10, 36) has t clamped to 1 and distance 6, so it counts.
  auto underStreak = [&](int x, int y) {
    for (const auto& s : streaks) {
      const vec2 a = s.corner[0] + s.corner[1], b = s.corner[2] + s.corner[3];
      const vec2 head = a * 0.5f, tail = b * 0.5f, d = tail - head, q = vec2(x, y) - head;
      const float t = std::clamp(glm::dot(q, d) / glm::dot(d, d), 0.0f, 1.0f);
      if (glm::length(q - d * t) < 4.0f) return true;
    }
    return false;
  };
  const vec2 deck = h().project({19, 0.5f, 19});
  auto nearDeck = [&](int x, int y) { return std::abs(x - deck.x) < 40 && std::abs(y - deck.y) < 40; };
  float lightSum = 0, hardSum = 0;
  int seen = 0, ringed = 0;
  // Every second pixel each way is enough for the shares below and costs a quarter of the work.
  for (int y = 0; y < hard.height; y += 2)
    for (int x = 0; x < hard.width; x += 2) {
      if (underStreak(x, y) || nearDeck(x, y)) continue;
      ++seen;
      const float dl = distance(light.at(x, y), dry.at(x, y)), dh = distance(hard.at(x, y), dry.at(x, y));
      lightSum += dl;
      hardSum += dh;
      ringed += dh > 12;
    }
  // Keeps the shares meaningful: with too few pixels left after the streaks and the deck are taken
  // out, a handful could decide the result.
  ASSERT_GT(seen, 1000);
  EXPECT_GT(ringed, seen / 50) << "rings show on the sea";
  EXPECT_LT(ringed, seen / 3) << "rings, not a sheet of foam";
  EXPECT_GT(lightSum, 0.0f);
  EXPECT_LT(lightSum, hardSum * 0.6f) << "fewer and fainter rings in a light rain";
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = -6; dx <= 6; ++dx) {
      const int x = static_cast<int>(deck.x) + dx, y = static_cast<int>(deck.y) + dy;
      if (underStreak(x, y)) continue;
      // Exact equality holds because nothing but the rain changed. A ring drawn over the deck,
      // however faint, would show as a difference.
      EXPECT_EQ(distance(hard.at(x, y), dry.at(x, y)), 0.0f) << "the deck at " << x << "," << y;
    }
}

}  // namespace
}  // namespace qh::test
