// The interface on a phone held either way: finger-sized buttons inside the safe
// area, and a loading cover that says what is coming.
#include <gtest/gtest.h>

#include "engine/ui.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

using PhoneLayout = GameFixture;

// Every shown button at pixel ratio 3 on a notched phone, sideways and upright,
// and again after the phone is turned back.
TEST_F(PhoneLayout, EveryButtonIsAFingerWideAndInsideTheSafeArea) {
  const float ratio = 3, finger = 44 * ratio;
  const struct {
    const char* way;
    int w, h;
    vec4 insets;  // left, bottom, right, top in CSS pixels
  } phones[] = {
      {"sideways", 844, 390, {47, 21, 47, 0}},
      {"upright", 390, 844, {0, 34, 0, 47}},
      {"sideways again", 844, 390, {47, 21, 47, 0}},
  };
  bootReturning();  // the whole interface, past the tutorial
  // The specials' buttons too, as an unlock shows them.
  for (const auto& b : {admin().ButtonSpecials, admin().ButtonSpecialsMore}) {
    b->setActive(true);
    b->setLocalScale(vec3(1, 1, 0));
  }
  for (const auto& phone : phones) {
    SCOPED_TRACE(phone.way);
    const vec4 insets = phone.insets * ratio;
    const float w = phone.w * ratio, h = phone.h * ratio;
    this->h().engine.screen() = Screen{static_cast<int>(w), static_cast<int>(h), 96 * ratio, insets};
    this->h().runFrames(1);
    // The main interface, then each palette over it.
    for (int palette = -1; palette < 7; ++palette) {
      if (palette >= 0) {
        GameObject& p = *admin().materials[static_cast<size_t>(palette)];
        p.setActive(true);
        p.setLocalScale(vec3(1, 1, 0));
      }
      std::vector<std::pair<const GameObject*, vec4>> seen;
      for (GameObject* o : this->h().engine.allObjects()) {
        if (!o->activeInHierarchy() || !o->getComponent<UIButton>()) continue;
        if (palette >= 0 && o->parent() != admin().materials[static_cast<size_t>(palette)].get()) continue;
        const vec4 r = o->getComponent<UIRect>()->screenRect();
        EXPECT_GE(r.z - r.x, finger - 0.01f) << o->name();
        EXPECT_GE(r.w - r.y, finger - 0.01f) << o->name();
        EXPECT_GE(r.x, insets.x - 0.01f) << o->name();
        EXPECT_GE(r.y, insets.y - 0.01f) << o->name();
        EXPECT_LE(r.z, w - insets.z + 0.01f) << o->name();
        EXPECT_LE(r.w, h - insets.w + 0.01f) << o->name();
        // It takes a tap at its centre, and no other button lies over it.
        EXPECT_EQ(this->h().engine.uiPressTarget(this->h().engine.uiRaycast(vec2((r.x + r.z) / 2, (r.y + r.w) / 2))), o)
            << o->name();
        for (const auto& [other, q] : seen)
          EXPECT_FALSE(r.x < q.z - 0.5f && q.x < r.z - 0.5f && r.y < q.w - 0.5f && q.y < r.w - 0.5f)
              << o->name() << " over " << other->name();
        seen.emplace_back(o, r);
      }
      EXPECT_FALSE(seen.empty());
      if (palette >= 0) admin().materials[static_cast<size_t>(palette)]->setActive(false);
    }
  }
}

// Held upright, a panel wider than the screen opens to fit it: every button on it
// inside the safe area, sideways at its full size.
TEST_F(PhoneLayout, PanelsOpenInsideTheSafeAreaEitherWayUp) {
  bootReturning();
  admin().ratePart1->setActive(true);  // the rating question's first page
  const struct {
    const char* way;
    int w, h;
    vec4 insets;
  } phones[] = {{"sideways", 2532, 1170, vec4(141, 63, 141, 0)}, {"upright", 1170, 2532, vec4(0, 102, 0, 141)}};
  for (const auto& phone : phones) {
    SCOPED_TRACE(phone.way);
    this->h().engine.screen() = Screen{phone.w, phone.h, 288, phone.insets};
    this->h().runFrames(1);
    for (const Admin::GO* panel : {&admin().PanelShop, &admin().PanelMenu, &admin().PanelLanguage,
                                   &admin().PanelCredits, &admin().panelRate}) {
      admin().openObject(*panel, 0.2);
      advance(0.4);
      const GameObject& p = **panel;
      if (std::string(phone.way) == "sideways") {
        EXPECT_EQ(p.localScale().x, 1.0f) << p.name();
      }
      int seen = 0;
      for (GameObject* o : this->h().engine.allObjects()) {
        if (!o->activeInHierarchy() || !o->getComponent<UIButton>()) continue;
        bool inside = false;
        for (const GameObject* q = o; q && !inside; q = q->parent()) inside = q == &p;
        if (!inside) continue;
        ++seen;
        const vec4 r = o->getComponent<UIRect>()->screenRect();
        EXPECT_GE(r.x, phone.insets.x - 0.01f) << p.name() << " " << o->name();
        EXPECT_GE(r.y, phone.insets.y - 0.01f) << p.name() << " " << o->name();
        EXPECT_LE(r.z, phone.w - phone.insets.z + 0.01f) << p.name() << " " << o->name();
        EXPECT_LE(r.w, phone.h - phone.insets.w + 0.01f) << p.name() << " " << o->name();
      }
      EXPECT_GT(seen, 0) << p.name();
      (*panel)->setActive(false);
      (*panel)->setLocalScale(vec3(0.0f));
    }
  }
}

// The shop open as the phone turns: it takes the size that fits, each way.
TEST_F(PhoneLayout, AnOpenPanelFitsAgainWhenThePhoneTurns) {
  bootReturning();
  Engine& e = this->h().engine;
  const Screen sideways{2532, 1170, 288, vec4(141, 63, 141, 0)}, upright{1170, 2532, 288, vec4(0, 102, 0, 141)};
  e.screen() = sideways;
  this->h().runFrames(1);
  admin().openObject(admin().PanelShop, 0.2);
  advance(0.4);
  GameObject& shop = *admin().PanelShop;
  ASSERT_EQ(shop.localScale().x, 1.0f);
  for (const Screen& s : {upright, sideways, upright}) {
    e.screen() = s;
    this->h().runFrames(1);
    const float fit = shop.getComponent<UIRect>()->fitScale(Admin::kPanelMargin);
    EXPECT_FLOAT_EQ(shop.localScale().x, fit);
    const vec4 r = shop.getComponent<UIRect>()->screenRect();
    EXPECT_GE(r.x, s.safeInsets.x);
    EXPECT_LE(r.z, s.width - s.safeInsets.z);
  }
  EXPECT_LT(shop.localScale().x, 1.0f);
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
