// The interface on a phone held sideways: finger-sized buttons inside the safe
// area, and a loading cover that says what is coming.
#include <gtest/gtest.h>

#include "engine/ui.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

using PhoneLayout = GameFixture;

// Every shown button at 844 x 390 CSS pixels, pixel ratio 3, a notch each side.
TEST_F(PhoneLayout, EveryButtonIsAFingerWideAndInsideTheSafeArea) {
  const float ratio = 3, finger = 44 * ratio;
  const vec4 insets = vec4(47, 21, 47, 0) * ratio;
  const int w = 844 * 3, h = 390 * 3;
  bootReady();
  this->h().engine.screen() = Screen{w, h, 96 * ratio, insets};
  // The main interface, then each palette over it.
  for (int palette = -1; palette < 7; ++palette) {
    if (palette >= 0) {
      GameObject& p = *admin().materials[static_cast<size_t>(palette)];
      p.setActive(true);
      p.setLocalScale(vec3(1, 1, 0));
    }
    int seen = 0;
    for (GameObject* o : this->h().engine.allObjects()) {
      if (!o->activeInHierarchy() || !o->getComponent<UIButton>()) continue;
      if (palette >= 0 && o->parent() != admin().materials[static_cast<size_t>(palette)].get()) continue;
      const vec4 r = o->getComponent<UIRect>()->screenRect();
      ++seen;
      EXPECT_GE(r.z - r.x, finger - 0.01f) << o->name();
      EXPECT_GE(r.w - r.y, finger - 0.01f) << o->name();
      EXPECT_GE(r.x, insets.x - 0.01f) << o->name();
      EXPECT_GE(r.y, insets.y - 0.01f) << o->name();
      EXPECT_LE(r.z, w - insets.z + 0.01f) << o->name();
      EXPECT_LE(r.w, h - insets.w + 0.01f) << o->name();
      // It takes a tap at its centre.
      EXPECT_EQ(this->h().engine.uiPressTarget(this->h().engine.uiRaycast(vec2((r.x + r.z) / 2, (r.y + r.w) / 2))), o)
          << o->name();
    }
    EXPECT_GT(seen, 0);
    if (palette >= 0) admin().materials[static_cast<size_t>(palette)]->setActive(false);
  }
}

TEST_F(PhoneLayout, TheLoadingCoverShowsTheNameAndFillsItsBar) {
  boot();
  ASSERT_TRUE(shown("PanelLoad"));
  EXPECT_EQ(find("loadTitle")->getComponent<UIText>()->displayed(), "Quayholm");
  UIRect& fill = *find("loadFill")->getComponent<UIRect>();
  const float early = fill.size.x;
  advance(0.5);
  const float half = fill.size.x;
  EXPECT_GT(half, early);
  EXPECT_LT(half, find("loadBar")->getComponent<UIRect>()->size.x);
  advance(0.6);
  EXPECT_FALSE(shown("PanelLoad"));
}

}  // namespace
}  // namespace qh::test
