// The interface on a phone held either way: finger-sized buttons inside the safe
// area, and a loading cover that says what is coming.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/ui.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"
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
  for (const auto& b : {admin().tools.ButtonSpecials, admin().tools.ButtonSpecialsMore}) {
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
        GameObject& p = *admin().tools.materials[static_cast<size_t>(palette)];
        p.setActive(true);
        p.setLocalScale(vec3(1, 1, 0));
      }
      std::vector<std::pair<const GameObject*, vec4>> seen;
      for (GameObject* o : this->h().engine.allObjects()) {
        if (!o->activeInHierarchy() || !o->getComponent<UIButton>()) continue;
        if (palette >= 0 && o->parent() != admin().tools.materials[static_cast<size_t>(palette)].get()) continue;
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
      if (palette >= 0) admin().tools.materials[static_cast<size_t>(palette)]->setActive(false);
    }
  }
}

// Held upright, a panel wider than the screen opens to fit it: every button on it
// inside the safe area, sideways at its full size.
TEST_F(PhoneLayout, PanelsOpenInsideTheSafeAreaEitherWayUp) {
  bootReturning();
  admin().menus.ratePart1->setActive(true);  // the rating question's first page
  const struct {
    const char* way;
    int w, h;
    vec4 insets;
  } phones[] = {{"sideways", 2532, 1170, vec4(141, 63, 141, 0)}, {"upright", 1170, 2532, vec4(0, 102, 0, 141)}};
  for (const auto& phone : phones) {
    SCOPED_TRACE(phone.way);
    this->h().engine.screen() = Screen{phone.w, phone.h, 288, phone.insets};
    this->h().runFrames(1);
    for (const Admin::GO* panel : {&admin().economy.PanelShop, &admin().menus.PanelMenu, &admin().menus.PanelLanguage,
                                   &admin().menus.PanelCredits, &admin().menus.panelRate}) {
      admin().hints.openObject(*panel, 0.2);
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
  admin().hints.openObject(admin().economy.PanelShop, 0.2);
  advance(0.4);
  GameObject& shop = *admin().economy.PanelShop;
  ASSERT_EQ(shop.localScale().x, 1.0f);
  for (const Screen& s : {upright, sideways, upright}) {
    e.screen() = s;
    this->h().runFrames(1);
    const float fit = shop.getComponent<UIRect>()->fitScale(Hints::kPanelMargin);
    EXPECT_FLOAT_EQ(shop.localScale().x, fit);
    const vec4 r = shop.getComponent<UIRect>()->screenRect();
    EXPECT_GE(r.x, s.safeInsets.x);
    EXPECT_LE(r.z, s.width - s.safeInsets.z);
  }
  // Upright the shop takes its taller shape rather than shrinking.
  EXPECT_FLOAT_EQ(shop.localScale().x, 1.0f);
}

// A phone and the way it is held: its size and insets (left, bottom, right, top)
// in CSS pixels and its pixel ratio.
struct Phone {
  const char* name;
  int w, h;
  float ratio;
  vec4 insets;
  Screen screen() const {
    return Screen{static_cast<int>(static_cast<float>(w) * ratio),
                  static_cast<int>(static_cast<float>(h) * ratio), 96 * ratio, insets * ratio};
  }
};
const Phone kSideways{"sideways 844 x 390 @3", 844, 390, 3, {47, 21, 47, 0}};
const Phone kUpright[] = {
    {"upright 390 x 844 @3, notched", 390, 844, 3, {0, 34, 0, 47}},
    {"upright 375 x 667 @2", 375, 667, 2, {0, 0, 0, 0}},
    {"upright 360 x 800 @3", 360, 800, 3, {0, 0, 0, 24}},
    {"upright 412 x 915 @2, a status bar", 412, 915, 2, {0, 0, 0, 28}},
};

// Each upright phone, then the sideways one.
std::vector<Phone> everyWay() {
  std::vector<Phone> all(std::begin(kUpright), std::end(kUpright));
  all.push_back(kSideways);
  return all;
}

class PhonePanels : public GameFixture {
 protected:
  using Rects = std::map<const GameObject*, vec4>;

  static void expectInside(const Screen& s, const vec4& r, const std::string& what) {
    EXPECT_GE(r.x, s.safeInsets.x - 0.01f) << what;
    EXPECT_GE(r.y, s.safeInsets.y - 0.01f) << what;
    EXPECT_LE(r.z, static_cast<float>(s.width) - s.safeInsets.z + 0.01f) << what;
    EXPECT_LE(r.w, static_cast<float>(s.height) - s.safeInsets.w + 0.01f) << what;
  }
  // Rects that share more than `slack` pixels each way.
  static bool overlap(const vec4& r, const vec4& q, float slack = 0) {
    return r.x < q.z - slack && q.x < r.z - slack && r.y < q.w - slack && q.y < r.w - slack;
  }
  // `r` lies over none of the shown buttons `which` picks; returns how many it picked.
  int expectOverNoButton(const vec4& r, const std::string& what,
                         const std::function<bool(const GameObject&)>& which) {
    int picked = 0;
    for (GameObject* b : h().engine.allObjects()) {
      if (!b->activeInHierarchy() || !b->getComponent<UIButton>() || !which(*b)) continue;
      ++picked;
      EXPECT_FALSE(overlap(r, b->getComponent<UIRect>()->screenRect())) << what << " over " << b->name();
    }
    return picked;
  }

  void hold(const Phone& phone) {
    h().engine.screen() = phone.screen();
    h().runFrames(1);
  }

  // Every shown button inside `panel`, measured as a finger meets it: a finger wide
  // each way, inside the safe area, taking a tap at its centre, over no other
  // button. The panel itself, words and pictures included, stays on the screen.
  Rects measure(const GameObject& panel, const Phone& phone) {
    const float finger = 44 * phone.ratio;
    const Screen s = phone.screen();
    if (panel.getComponent<UIImage>())
      expectInside(s, panel.getComponent<UIRect>()->screenRect(), panel.name());
    Rects seen;
    for (GameObject* o : h().engine.allObjects()) {
      if (!o->activeInHierarchy() || !o->getComponent<UIButton>()) continue;
      bool in_panel = false;
      for (const GameObject* q = o; q && !in_panel; q = q->parent()) in_panel = q == &panel;
      if (!in_panel) continue;
      const vec4 r = o->getComponent<UIRect>()->screenRect();
      const std::string what = panel.name() + "/" + o->name();
      EXPECT_GE(r.z - r.x, finger - 0.01f) << what;
      EXPECT_GE(r.w - r.y, finger - 0.01f) << what;
      expectInside(s, r, what);
      const vec2 centre((r.x + r.z) / 2, (r.y + r.w) / 2);
      EXPECT_EQ(h().engine.uiPressTarget(h().engine.uiRaycast(centre)), o) << what;
      for (const auto& [other, q] : seen)
        EXPECT_FALSE(overlap(r, q, 0.5f)) << what << " over " << other->name();
      seen.emplace(o, r);
    }
    // Nor over a button still shown around it (a palette leaves the tool bar in
    // view) where the panel's card does not cover that button.
    const vec4 card = panel.getComponent<UIRect>()->screenRect();
    for (const auto& [o, r] : seen)
      for (GameObject* b : h().engine.allObjects()) {
        if (!b->activeInHierarchy() || !b->getComponent<UIButton>()) continue;
        bool inside = false;
        for (const GameObject* q = b; q && !inside; q = q->parent()) inside = q == &panel;
        const vec4 q = b->getComponent<UIRect>()->screenRect();
        if (inside || !overlap(r, q, 0.5f)) continue;
        const vec4 both(std::max(r.x, q.x), std::max(r.y, q.y), std::min(r.z, q.z), std::min(r.w, q.w));
        const bool covered = both.x >= card.x - 0.5f && both.y >= card.y - 0.5f && both.z <= card.z + 0.5f &&
                             both.w <= card.w + 0.5f;
        EXPECT_TRUE(covered) << panel.name() << "/" << o->name() << " over " << b->name();
      }
    EXPECT_FALSE(seen.empty()) << panel.name();
    return seen;
  }
};

// Every panel a player opens, opened upright on each phone: its buttons keep a
// finger's size without the panel shrinking. Turned sideways it is laid out as if
// it had been opened sideways, and upright again as before; its close button
// closes it either way up.
TEST_F(PhonePanels, EveryPanelFitsItsButtonsToAFingerHeldUpright) {
  const struct {
    const char* what;
    std::vector<const char*> presses;
    const char* panel;
    const char* close;
    const char* shows = nullptr;  // what the presses bring up in the panel
    int crowns = 0;               // the town's, when it matters
    bool levelsUp = false;        // the presses buy the town its next level
  } panels[] = {
      {"gold", {"buttonShowGold"}, "PanelGold", "buttonHideGold"},
      {"diamonds", {"buttonShowDiamonds"}, "PanelDiamonds", "buttonHideDiamonds"},
      {"the diamonds' trade", {"buttonShowDiamonds"}, "PanelDiamonds", "buttonHideDiamonds", "Trade2", 60},
      {"shop", {"buttonShowShop"}, "PanelShop", "buttonHideShop"},
      {"the shop's buildings",
       {"buttonShowShop", "buttonShopBuildings"},
       "PanelShop",
       "buttonHideShop"},
      {"the shop's colours", {"buttonShowShop", "buttonShopColors"}, "PanelShop", "buttonHideShop"},
      {"the shop's new item",
       {"buttonShowShop", "buttonShopUnlocks", "buttonUnlockMat"},
       "PanelShop",
       "buttonHideShop",
       "newItemShop"},
      {"the shop's crown level-up",
       {"buttonShowShop", "buttonShopUnlocks", "buttonUnlockCrw"},
       "PanelShop",
       "buttonHideShop",
       "buttonBuyCrowns",
       0,
       true},
      {"menu", {"buttonShowMenu"}, "PanelMenu", "buttonHideMenu"},
      {"languages",
       {"buttonShowMenu", "buttonShowLanguages"},
       "PanelLanguage",
       "buttonHideLanguage"},
      {"credits", {"buttonShowMenu", "buttonShowCredits"}, "PanelCredits", "buttonHideCredits"},
      {"walls", {"chooseMat:0"}, "PaletteWalls", "buttonColor"},
      {"windows", {"chooseMat:1"}, "PaletteWindows", "buttonColor"},
      {"roofs", {"chooseMat:2"}, "PaletteRoofs", "buttonColor"},
      {"decor", {"chooseMat:3"}, "PaletteOrnaments", "buttonColor"},
      {"colours", {"chooseMat:4"}, "PaletteColors", "buttonColor"},
      {"specials", {"buttonWall", "chooseMatSp"}, "PaletteSpecials", "buttonColor"},
      {"roof tiles", {"buttonRoof", "chooseMatSp"}, "PaletteRoofSpecials", "buttonColor"},
      {"photo", {"buttonPhoto"}, "PanelPhoto", "leavePhoto"},
  };
  bootReturning();
  // The specials' buttons too, as an unlock shows them, and diamonds to buy with.
  for (const auto& b : {admin().tools.ButtonSpecials, admin().tools.ButtonSpecialsMore}) {
    b->setActive(true);
    b->setLocalScale(vec3(1, 1, 0));
  }
  admin().economy.diamonds = 100000;
  for (const auto& p : panels) {
    SCOPED_TRACE(p.what);
    auto open = [&] {
      admin().economy.crowns = p.crowns;
      for (const char* b : p.presses) {
        ASSERT_TRUE(pressButton(b)) << b;
        advance(0.5);
      }
    };
    auto close = [&] {
      ASSERT_TRUE(pressButton(p.close));
      advance(0.5);
      EXPECT_FALSE(shown(p.panel));
    };
    hold(kSideways);
    open();
    GameObject& panel = *find(p.panel);
    ASSERT_TRUE(panel.activeInHierarchy());
    const int level = admin().economy.level;
    const Rects sideways = measure(panel, kSideways);
    if (p.shows) {
      EXPECT_TRUE(shown(p.shows)) << p.shows;
    }
    if (p.levelsUp) {
      EXPECT_GT(level, 1);
    }
    close();
    for (const Phone& phone : kUpright) {
      SCOPED_TRACE(phone.name);
      hold(phone);
      open();
      EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);
      const Rects upright = measure(panel, phone);
      hold(kSideways);
      const Rects turned = measure(panel, kSideways);
      ASSERT_EQ(turned.size(), sideways.size());
      for (const auto& [o, r] : sideways)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(turned.at(o)[k], r[k], 0.01f) << o->name();
      hold(phone);
      for (const auto& [o, r] : measure(panel, phone))
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(upright.at(o)[k], r[k], 0.01f) << o->name();
      close();
    }
  }
}

// The rating question, its two pages, upright and sideways: the player is asked
// at the start, a day after the first one.
TEST_F(PhonePanels, TheRatingQuestionFitsAFingerEitherWayUp) {
  boot();
  for (const Phone& phone : everyWay()) {
    SCOPED_TRACE(phone.name);
    PlayerData::SetInt("game", 1);
    PlayerData::SetDouble("timeRate", static_cast<double>(h().platform.clock.unixTime()) - 90000);
    restart();
    hold(phone);
    h().runUntil([this] { return !shown("PanelLoad"); }, 60);
    advance(1);
    ASSERT_TRUE(shown("ratePart1"));
    GameObject& rate = *find("panelRate");
    measure(rate, phone);
    ASSERT_TRUE(pressButton("buttonRateYes"));
    advance(0.5);
    ASSERT_TRUE(shown("ratePart2"));
    measure(rate, phone);
  }
}

// A first start on each phone: each of the tutorial's bubbles, its words and its
// pointer lie inside the safe area; the words cover no button and the pointer not
// the one it points at.
TEST_F(PhonePanels, TheTutorialsBubblesStayClearOfTheButtonsHeldUpright) {
  for (const Phone& phone : everyWay()) {
    SCOPED_TRACE(phone.name);
    std::filesystem::remove_all(saveDir());
    std::filesystem::create_directories(saveDir());
    boot();
    hold(phone);
    h().runUntil([this] { return !shown("PanelLoad"); }, 60);
    advance(1);
    const Screen s = phone.screen();
    // Each bubble, and the button its pointer points at (none: the open sea).
    const struct {
      const char *bubble, *pointer, *at;
    } steps[] = {{"tutorialTextGui", "pointerGui", "ButtonWall"}, {"tutorialTextMap", "pointerMap", nullptr}};
    for (const auto& [bubble, pointer, at] : steps) {
      SCOPED_TRACE(bubble);
      ASSERT_TRUE(shown(bubble));
      ASSERT_TRUE(shown(pointer));
      for (const GameObject* o : {find(bubble), find(bubble)->find("text"), find(pointer)}) {
        const vec4 r = o->getComponent<UIRect>()->screenRect();
        expectInside(s, r, o->name());
        // Neither the words nor the pointer cover any button.
        EXPECT_GT(expectOverNoButton(r, o->name(), [](const GameObject&) { return true; }), 0);
      }
      // The pointer sits beside the button it points at, level with its middle,
      // nearer to it than to any other button.
      if (at) {
        const vec4 p = find(pointer)->getComponent<UIRect>()->screenRect();
        const vec4 b = find(at)->getComponent<UIRect>()->screenRect();
        const vec2 pc((p.x + p.z) / 2, (p.y + p.w) / 2), bc((b.x + b.z) / 2, (b.y + b.w) / 2);
        EXPECT_NEAR(pc.y, bc.y, (b.w - b.y) * 0.25f);
        const float gap = std::max(b.x - p.z, p.x - b.z);
        EXPECT_LT(gap, 20 * phone.ratio) << "CSS px " << gap / phone.ratio;
        for (GameObject* other : h().engine.allObjects())
          if (other->activeInHierarchy() && other->getComponent<UIButton>() && other->name() != at) {
            const vec4 q = other->getComponent<UIRect>()->screenRect();
            const vec2 qc((q.x + q.z) / 2, (q.y + q.w) / 2);
            EXPECT_GT(glm::distance(pc, qc), glm::distance(pc, bc)) << other->name();
          }
      }
      // The wall tool moves the tutorial on to the sea.
      if (std::string(bubble) == "tutorialTextGui") {
        ASSERT_TRUE(pressButton("buttonWall"));
        advance(1);
        EXPECT_FALSE(shown(bubble));
      }
    }
  }
}

// A short notice and the save banner, both at once, on each phone: inside the
// safe area and over none of the top bar's buttons; the banner takes a finger's tap.
TEST_F(PhonePanels, TheNoticesHangClearOfTheTopBarEitherWayUp) {
  bootReturning();
  for (const Phone& phone : everyWay()) {
    SCOPED_TRACE(phone.name);
    hold(phone);
    admin().visit.showToast("share.copied", "");
    find("PanelSaveNotice")->setActive(true);  // as a failed save shows it
    h().runFrames(1);
    const Screen s = phone.screen();
    for (const char* name : {"PanelToast", "PanelSaveNotice"}) {
      const vec4 r = find(name)->getComponent<UIRect>()->screenRect();
      expectInside(s, r, name);
      expectOverNoButton(r, name, [&](const GameObject& b) { return b.name() != name; });
    }
    measure(*find("PanelSaveNotice"), phone);
    find("PanelSaveNotice")->setActive(false);
  }
}

// A friend's town visited on each phone: the way home is a finger wide and takes
// the player home.
TEST_F(PhonePanels, TheWayHomeFromAVisitFitsAFingerEitherWayUp) {
  bootReturning();
  towncode::Town town;
  town.cubesByt(20, 0, 20) = 50;
  const std::string code = towncode::encode(town.cubesByt, town.colors, town.specials, town.rotations);
  for (const Phone& phone : everyWay()) {
    SCOPED_TRACE(phone.name);
    ASSERT_EQ(Visit::startVisit("https://example.org/#visit=" + code, saveDir()), towncode::Error::none);
    restart();
    hold(phone);
    advance(1.2);
    ASSERT_TRUE(admin().visit.visiting);
    measure(*find("PanelVisit"), phone);
    ASSERT_TRUE(pressButton("buttonBackHome"));
    advance(1.2);
    EXPECT_FALSE(admin().visit.visiting);
  }
  Visit::endVisit();
}

TEST_F(PhoneLayout, TheLoadingCoverShowsTheNameAndFillsItsBar) {
  boot();
  ASSERT_TRUE(shown("PanelLoad"));
  EXPECT_EQ(find("loadTitle")->getComponent<UIText>()->displayed(), "Quayholm");
  UIRect& fill = *find("loadFill")->getComponent<UIRect>();
  const float early = fill.size.x;
  // The fill grows inside its track from the track's left end, and fills it at the end.
  const vec4 track = find("loadBar")->getComponent<UIRect>()->screenRect();
  for (double step : {0.0, 0.5, 0.45}) {
    advance(step);
    const vec4 r = fill.screenRect();
    EXPECT_GT(r.y, track.y);
    EXPECT_LT(r.w, track.w);
    EXPECT_GT(r.x, track.x);
    EXPECT_LT(r.x - track.x, (track.w - track.y));
    EXPECT_LT(r.z, track.z);
  }
  EXPECT_GT(fill.size.x, early);
  EXPECT_GT(fill.screenRect().z, track.z - (track.w - track.y));  // full, short of the track's rim
  advance(0.2);
  EXPECT_FALSE(shown("PanelLoad"));
}

}  // namespace
}  // namespace qh::test
