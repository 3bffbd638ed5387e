// How a small harbour town reads: shadows from the key light, contact shade
// where pieces meet, the twelve paints apart, lit windows at night, and the
// quality switch that drops shadows on the low-memory path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "render/gl_fixture.hpp"
#include "render/renderer.hpp"
#include "support/game_fixture.hpp"
#include "ui/sky.hpp"

namespace qh::test {
namespace {

struct Piece {
  int X, Y, Z;
  uint8_t type, color;
};

class TownLook : public GameFixture {
 protected:
  // A device with room for shadows: full render scale.
  void boot() {
    bootReady([](HeadlessPlatform& p) { p.device.memory = 8192; });
  }

  // Decks first, then each piece on the one under it, as a player builds.
  void build(const std::vector<vec2>& decks, const std::vector<Piece>& pieces) {
    Admin& a = admin();
    pressButton("buttonWall");
    for (vec2 d : decks) {
      tapSea(d.x, d.y);
      waitBuild();
    }
    for (const Piece& p : pieces) {
      a.tools.type = p.type;  // what the palettes set
      a.tools.color = p.color;
      ASSERT_TRUE(tapFace(p.X, p.Y - 1, p.Z, 0, 1, 0));
      waitBuild();
      ASSERT_NE(a.town.cubesByt(p.X, p.Y, p.Z), 0) << "nothing built at " << p.X << "," << p.Y << "," << p.Z;
    }
    advance(4.0);  // the last smoke clears
  }
  static std::vector<vec2> decks(int x0, int x1, int z0, int z1) {
    std::vector<vec2> d;
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) d.push_back(vec2(x, z));
    return d;
  }

  // The camera turned to `yaw` degrees, as the turn button leaves it.
  void turnCamera(float yaw) { find("CameraRig")->setRotation(yawRotation(yaw)); }

  Picture picture(const std::string& name) {
    Picture pic = renderPicture(h().engine, &stats);
    if (const char* dir = std::getenv("QH_PICTURES")) {
      std::string err;
      render::writePng(std::string(dir) + "/" + name + ".png", pic.width, pic.height, pic.rgba, &err);
    }
    return pic;
  }

  // Mean brightness (0..255) of the pixels within `radius` of where `world` shows.
  float brightness(const Picture& pic, vec3 world, int radius = 2) {
    return glm::dot(meanColour(pic, world, radius), vec3(1.0f / 3.0f));
  }
  vec3 meanColour(const Picture& pic, vec3 world, int radius = 2) {
    const vec2 p = h().project(world);
    vec3 sum(0.0f);
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx, ++n) {
        const Rgb c = pic.at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
        sum += vec3(c.r, c.g, c.b);
      }
    return sum / static_cast<float>(n);
  }

  render::FrameStats stats;
};

// One block on a deck of nine, seen with the camera turned to where the sun's
// shadow falls (the sun stands toward +Z, a little to -X).
TEST_F(TownLook, ABlockShadowsTheDeckAwayFromTheLight) {
  QH_REQUIRE_GL();
  boot();
  build(decks(18, 20, 18, 20), {{19, 1, 19, 50, 3}});
  turnCamera(145.0f);
  const vec3 behind(19.1f, 0.5f, 18.25f);   // on the deck, just past the block's far wall
  const vec3 foot(19.0f, 0.5f, 18.44f);     // right at that wall's foot
  const vec3 beside(18.1f, 0.5f, 18.25f);   // as far out on the same plank, clear of the shadow
  const vec3 open(18.0f, 0.5f, 17.4f);      // open deck

  h().engine.renderSettings.shadows = false;
  Picture flat = picture("shadow-off");
  EXPECT_FALSE(stats.shadows);
  h().engine.renderSettings.shadows = true;
  Picture pic = picture("shadow-on");
  ASSERT_TRUE(stats.shadows) << "no shadow pass at full render scale";
  EXPECT_GT(stats.shadowDrawCalls, 0);

  EXPECT_LT(brightness(pic, behind), 0.8f * brightness(pic, beside)) << "the deck behind the block is in its shadow";
  EXPECT_LT(brightness(pic, foot), 0.8f * brightness(pic, beside)) << "the shadow starts at the wall's foot";
  EXPECT_NEAR(brightness(flat, behind), brightness(flat, beside), 0.08f * brightness(flat, beside))
      << "without shadows the two deck points look alike";
  // No acne: open deck and the lit walls are as bright as without shadows.
  for (vec3 lit : {open, beside, vec3(18.5f, 1.0f, 19.0f)})
    EXPECT_NEAR(brightness(pic, lit, 4), brightness(flat, lit, 4), 4.0f) << lit.x << "," << lit.y << "," << lit.z;
}

// An empty sea has nothing to throw a shadow: its map is left unread. The first
// pieces built fill it, and their shadow shows in the next picture.
TEST_F(TownLook, TheFirstPiecesBuiltThrowTheirShadow) {
  QH_REQUIRE_GL();
  boot();
  turnCamera(145.0f);
  h().engine.renderSettings.shadows = true;
  picture("empty-sea");
  ASSERT_TRUE(stats.shadows);
  EXPECT_EQ(stats.shadowObjectsDrawn, 0);
  build(decks(18, 20, 18, 20), {{19, 1, 19, 50, 3}});
  turnCamera(145.0f);
  Picture pic = picture("first-pieces");
  EXPECT_GT(stats.shadowObjectsDrawn, 0);
  const vec3 behind(18.9f, 0.5f, 19.75f), beside(19.9f, 0.5f, 19.75f);
  EXPECT_LT(brightness(pic, behind), 0.8f * brightness(pic, beside)) << "the deck behind the block is in its shadow";
}

// The camera glides off by small steps, then jumps: the map drawn for the first
// view serves the small steps and is drawn anew for the jump, and the shadow
// lies behind the block in every picture.
TEST_F(TownLook, TheShadowStaysBehindTheBlockWhileTheCameraGlides) {
  QH_REQUIRE_GL();
  boot();
  build(decks(18, 20, 18, 20), {{19, 1, 19, 50, 3}});
  turnCamera(145.0f);
  GameObject& rig = *find("CameraRig");
  const vec3 home = rig.localPosition();
  const vec3 behind(19.1f, 0.5f, 18.25f), beside(18.1f, 0.5f, 18.25f);
  picture("glide-start");
  ASSERT_GT(stats.shadowDrawCalls, 0);
  struct Step {
    vec3 offset;
    bool redrawn;  // the map drawn again for this view
  };
  for (const Step& s : {Step{{0.3f, 0, 0}, false}, Step{{0.3f, 0, 0.4f}, false}, Step{{-0.2f, 0, 0.6f}, false},
                        Step{{6.0f, 0, 0}, true}, Step{{6.0f, 0, 0.3f}, false}, Step{{0.0f, 0, -4.0f}, true}}) {
    rig.setLocalPosition(home + s.offset);
    h().runFrames(1);
    Picture pic = picture("glide");
    SCOPED_TRACE(testing::Message() << "camera moved by " << s.offset.x << ", " << s.offset.z);
    EXPECT_EQ(stats.shadowDrawCalls > 0, s.redrawn);
    EXPECT_LT(brightness(pic, behind), 0.8f * brightness(pic, beside));
  }
}

// A tower in front of a low house, seen from the side: the house's wall in the
// tower's shadow is darker than the same paint in the sun.
TEST_F(TownLook, AShadowedWallIsDarkerThanALitOne) {
  QH_REQUIRE_GL();
  boot();
  build(decks(17, 20, 17, 19), {{18, 1, 19, 50, 6}, {18, 2, 19, 50, 6}, {18, 3, 19, 50, 6},
                                 {18, 1, 17, 50, 6}, {20, 1, 17, 50, 6}});
  turnCamera(55.0f);
  Picture pic = picture("shadowed-wall");
  const vec3 shaded(18.05f, 1.0f, 17.51f), lit(20.0f, 1.0f, 17.51f);
  EXPECT_LT(brightness(pic, shaded), 0.75f * brightness(pic, lit));
  // Still its own paint, only darker.
  const vec3 a = meanColour(pic, shaded), b = meanColour(pic, lit);
  EXPECT_GT(a.r, a.b) << "coral stays warm in the shade";
  EXPECT_GT(b.r, b.b);
}

// An L of three blocks: where two walls meet inside the L the contact shade
// darkens both, next to the open middle of the same wall.
TEST_F(TownLook, AnInnerCornerIsDarkerThanTheOpenFace) {
  QH_REQUIRE_GL();
  boot();
  build(decks(17, 20, 17, 20), {{19, 1, 19, 50, 0}, {19, 1, 18, 50, 0}, {18, 1, 18, 50, 0}});
  h().engine.renderSettings.shadows = false;  // the corner's own shade, not a shadow
  Picture pic = picture("inner-corner");
  // The +Z wall of (18, 1, 18), near the corner and in its middle, at mid height.
  EXPECT_LT(brightness(pic, vec3(18.35f, 1.0f, 18.51f), 1), 0.9f * brightness(pic, vec3(18.0f, 1.0f, 18.51f), 1));
  // The -X wall of (19, 1, 19) beside the same corner.
  EXPECT_LT(brightness(pic, vec3(18.49f, 1.0f, 18.66f), 1), 0.9f * brightness(pic, vec3(18.49f, 1.0f, 19.0f), 1));
  // Wall bottoms on the deck.
  EXPECT_LT(brightness(pic, vec3(18.0f, 0.56f, 18.51f)), 0.85f * brightness(pic, vec3(18.0f, 1.0f, 18.51f)));
}

// Twelve blocks in a row, one of each paint, in the game's own light.
TEST_F(TownLook, TheTwelveColoursAreClearlyApart) {
  QH_REQUIRE_GL();
  boot();
  std::vector<Piece> row;
  for (int k = 0; k < 12; ++k) row.push_back({13 + k, 1, 19, 50, static_cast<uint8_t>(k)});
  build(decks(13, 24, 19, 19), row);
  Picture pic = picture("colours");
  std::vector<vec3> seen;
  for (int k = 0; k < 12; ++k) seen.push_back(meanColour(pic, vec3(13 + k, 1.05f, 19.51f), 3));
  for (int i = 0; i < 12; ++i)
    for (int j = i + 1; j < 12; ++j)
      EXPECT_GT(glm::distance(seen[i], seen[j]), 40.0f)
          << "paints " << i << " and " << j << " look alike: " << seen[i].r << "," << seen[i].g << "," << seen[i].b
          << " and " << seen[j].r << "," << seen[j].g << "," << seen[j].b;
}

// Window panes light up warm as the night comes; the walls do not.
TEST_F(TownLook, WindowsGlowAtNight) {
  QH_REQUIRE_GL();
  boot();
  build(decks(19, 19, 19, 19), {{19, 1, 19, 56, 10}});  // a window of four panes on a navy block
  Engine& e = h().engine;
  e.renderSettings.shadows = false;
  const vec3 pane(18.92f, 1.07f, 19.46f), wall(19.32f, 1.2f, 19.51f);
  Picture day = picture("window-day");
  // The night as its preset brings it, windows still dark: only the glow differs.
  auto* sky = find("PromotionManager")->getComponent<PromotionManager>();
  sky->showNow(3);
  EXPECT_EQ(e.renderSettings.windowGlow, 1.0f) << "the night preset lights the windows";
  e.renderSettings.windowGlow = 0.0f;
  Picture dark = picture("window-dark");
  e.renderSettings.windowGlow = 1.0f;
  Picture lit = picture("window-night");
  const vec3 before = meanColour(dark, pane, 1), after = meanColour(lit, pane, 1);
  EXPECT_GT(brightness(lit, pane, 1), brightness(dark, pane, 1) + 60.0f);
  EXPECT_GT(after.r, after.b + 40.0f) << "a warm light: " << after.r << "," << after.g << "," << after.b;
  EXPECT_LT(before.r, before.b) << "unlit, the pane is glass blue";
  const vec3 daylight = meanColour(day, pane, 1);
  EXPECT_LT(daylight.r, daylight.b) << "by day too";
  EXPECT_NEAR(brightness(lit, wall), brightness(dark, wall), 2.0f) << "the wall beside it keeps its paint";
}

// What the key light adds to a lit white wall, by day and at night: the light's
// own colour. By day a warm sun, at night a weak, cool moon.
TEST_F(TownLook, TheNightKeyLightIsAWeakBlueMoon) {
  QH_REQUIRE_GL();
  boot();
  build(decks(19, 19, 19, 19), {{19, 1, 19, 50, 0}});
  Engine& e = h().engine;
  e.renderSettings.shadows = false;
  auto* sky = find("PromotionManager")->getComponent<PromotionManager>();
  Light& light = *find("Directional Light")->getComponent<Light>();
  const vec3 wall(19.0f, 1.0f, 19.51f);  // the face toward the light
  auto keyLightOn = [&](const char* name) {
    const vec3 lit = meanColour(picture(name), wall, 3);
    const float intensity = light.intensity;
    light.intensity = 0.0f;
    const vec3 unlit = meanColour(picture(name), wall, 3);
    light.intensity = intensity;
    return lit - unlit;
  };
  sky->showNow(1);
  const vec3 sun = keyLightOn("sunlit-wall");
  sky->showNow(3);
  const vec3 moon = keyLightOn("moonlit-wall");
  EXPECT_GE(sun.r, sun.b) << "a warm sun: " << sun.r << "," << sun.g << "," << sun.b;
  EXPECT_GT(moon.b, 1.3f * moon.r) << "a blue moon: " << moon.r << "," << moon.g << "," << moon.b;
  EXPECT_GT(moon.b, 5.0f) << "the moon still lights the wall";
  EXPECT_LT(moon.r + moon.g + moon.b, 0.5f * (sun.r + sun.g + sun.b)) << "and weakly";
}

// The sea's foam crests, its brightest pixels, dim with the light at night
// instead of staying as white as by day.
TEST_F(TownLook, TheFoamDimsAtNight) {
  QH_REQUIRE_GL();
  boot();
  find("Canvas")->setActive(false);
  h().engine.renderSettings.shadows = false;
  auto* sky = find("PromotionManager")->getComponent<PromotionManager>();
  // The 99.5th percentile of brightness over the middle of the open sea.
  auto crests = [&](const char* name) {
    Picture pic = picture(name);
    std::vector<float> b;
    for (int y = pic.height / 4; y < pic.height * 3 / 4; ++y)
      for (int x = pic.width / 4; x < pic.width * 3 / 4; ++x) {
        const Rgb c = pic.at(x, y);
        b.push_back((c.r + c.g + c.b) / 3.0f);
      }
    std::sort(b.begin(), b.end());
    return b[b.size() * 995 / 1000];
  };
  sky->showNow(1);
  const float day = crests("sea-day");
  sky->showNow(3);
  const float night = crests("sea-night");
  EXPECT_GT(day, 120.0f) << "foam shows by day";
  EXPECT_LT(night, 0.5f * day) << "day " << day << ", night " << night;
}

// The low-memory path lowers the render scale and so goes without shadows.
class ShadowQuality : public GameFixture, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(ShadowQuality, ShadowsFollowTheRenderScale) {
  QH_REQUIRE_GL();
  const auto [memory, shadows] = GetParam();
  bootReady([memory](HeadlessPlatform& p) { p.device.memory = memory; });
  render::FrameStats s;
  renderPicture(h().engine, &s);
  EXPECT_EQ(s.shadows, shadows) << memory << " MB, render scale " << h().engine.renderScale;
  EXPECT_EQ(sharedRenderer(nullptr)->shadowsFor(h().engine), shadows);
}

INSTANTIATE_TEST_SUITE_P(, ShadowQuality,
                         ::testing::Values(std::pair{3072, false}, std::pair{5120, false}, std::pair{5121, true},
                                           std::pair{8192, true}));

}  // namespace
}  // namespace qh::test
