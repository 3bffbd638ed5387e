// The tool bar's names: a held button shows its name in the player's language on
// a plate beside it, clear of every other button, and each palette its title.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/strings.hpp"
#include "engine/ui.hpp"
#include "support/game_fixture.hpp"
#include "ui/tool_tip.hpp"

namespace qh::test {
namespace {

struct Tip {
  const char* button;
  const char* tip;
  const char* key;
};
// In the order a player can press them: the wall tool brings the specials button.
const Tip kTips[] = {
    {"ButtonSpecials", "tipSpecials", "tool.special"},   {"ButtonUndo", "tipUndo", "tool.undo"},
    {"ButtonRedo", "tipRedo", "tool.redo"},              {"ButtonWall", "tipWall", "tool.wall"},
    {"ButtonWindow", "tipWindow", "tool.window"},        {"ButtonRoof", "tipRoof", "tool.roof"},
    {"ButtonOrnament", "tipOrnament", "tool.ornament"},  {"ButtonRotate", "tipRotate", "tool.rotate"},
    {"ButtonDirection", "tipDirection", "tool.direction"}, {"ButtonDelete", "tipDelete", "tool.delete"},
    {"ButtonSelect", "tipSelect", "tool.select"},
};

struct Palette {
  const char* panel;
  const char* key;
};
const Palette kPalettes[] = {{"PaletteWalls", "tool.wall"},       {"PaletteWindows", "tool.window"},
                             {"PaletteRoofs", "tool.roof"},       {"PaletteOrnaments", "tool.ornament"},
                             {"PaletteColors", "tool.color"},     {"PaletteSpecials", "tool.special"},
                             {"PaletteRoofSpecials", "tool.roofSpecial"}};

class ToolTips : public GameFixture {
 protected:
  vec2 centreOf(const char* name) { return EngineHarness::rectCentre(*find(name)->getComponent<UIRect>()); }
  void holdDown(const char* button) {
    h().touchDown(centreOf(button));
    h().runFrames(1);
  }
  void letGo(const char* button) {
    h().touchUp(centreOf(button));
    h().runFrames(1);
  }
  std::vector<std::string> tipsShown() {
    std::vector<std::string> out;
    for (const Tip& t : kTips)
      if (shown(t.tip)) out.emplace_back(t.tip);
    return out;
  }
  std::string words(const char* object) { return find(object)->getComponentInChildren<UIText>()->displayed(); }
};

TEST_F(ToolTips, AHeldButtonShowsItsNameInThePlayersLanguageAndNoOther) {
  for (auto [device, language] : {std::pair{"English", 1}, {"Japanese", 4}, {"Russian", 7}}) {
    SCOPED_TRACE(device);
    std::filesystem::remove_all(saveDir());
    std::filesystem::create_directories(saveDir());
    bootReturning([&](HeadlessPlatform& p) { p.device.language = device; });
    EXPECT_TRUE(tipsShown().empty());
    pressButton("buttonWall");
    advance(0.3);
    for (const Tip& t : kTips) {
      SCOPED_TRACE(t.button);
      holdDown(t.button);
      EXPECT_EQ(tipsShown(), std::vector<std::string>{t.tip});
      EXPECT_EQ(words(t.tip), content::text(language, t.key));
      letGo(t.button);
    }
    for (const Palette& p : kPalettes) {
      GameObject* title = find(p.panel)->find("title");
      ASSERT_NE(title, nullptr) << p.panel;
      EXPECT_EQ(title->getComponent<UIText>()->displayed(), content::text(language, p.key)) << p.panel;
    }
  }
}

TEST_F(ToolTips, ANameStaysAMomentAfterTheLastRelease) {
  bootReturning();
  holdDown("ButtonWindow");
  advance(3);  // held as long as the player likes
  EXPECT_TRUE(shown("tipWindow"));
  letGo("ButtonWindow");
  advance(1.2);
  EXPECT_TRUE(shown("tipWindow"));
  // Pressed again just before it goes: the second release counts.
  holdDown("ButtonWindow");
  letGo("ButtonWindow");
  advance(1.2);
  EXPECT_TRUE(shown("tipWindow"));
  advance(0.4);
  EXPECT_FALSE(shown("tipWindow"));
  // The menu slides the tool bar away with whatever name it shows.
  holdDown("ButtonRoof");
  letGo("ButtonRoof");
  pressButton("buttonShowMenu");
  advance(0.3);
  EXPECT_FALSE(shown("tipRoof"));
}

TEST_F(ToolTips, AMouseRestingOnAButtonShowsItsNameUntilItMovesOff) {
  bootReturning();
  Input& mouse = h().engine.input();
  mouse.pointerMove(centreOf("ButtonRoof"));
  advance(0.2);
  EXPECT_FALSE(shown("tipRoof"));
  advance(0.3);
  EXPECT_TRUE(shown("tipRoof"));
  advance(5);  // as long as it rests there
  EXPECT_TRUE(shown("tipRoof"));
  mouse.pointerMove(vec2(640, 360));  // off, over the sea
  h().runFrames(1);
  EXPECT_FALSE(shown("tipRoof"));
  // Onto another button, then a click on it: the click's moment ends the name.
  mouse.pointerMove(centreOf("ButtonUndo"));
  advance(0.5);
  EXPECT_EQ(tipsShown(), std::vector<std::string>{"tipUndo"});
  holdDown("ButtonUndo");
  letGo("ButtonUndo");
  EXPECT_TRUE(shown("tipUndo"));
  advance(ToolTip::kLinger + 0.1);
  EXPECT_FALSE(shown("tipUndo"));
}

struct ScreenCase {
  const char* name;
  Screen screen;
};
// A desktop window, and a phone at pixel ratio 3 held sideways with a notch each
// side, and upright with the notch on top.
const ScreenCase kScreens[] = {{"desktop", {1280, 720, 96, vec4(0)}},
                               {"phone", {844 * 3, 390 * 3, 96 * 3, vec4(47, 21, 47, 0) * 3.0f}},
                               {"portrait", {390 * 3, 844 * 3, 96 * 3, vec4(0, 34, 0, 47) * 3.0f}}};

bool overlap(vec4 a, vec4 b) {
  return std::min(a.z, b.z) - std::max(a.x, b.x) > 0.5f && std::min(a.w, b.w) - std::max(a.y, b.y) > 0.5f;
}

// The buttons on screen, not shrinking away.
std::vector<GameObject*> shownButtons(Engine& e) {
  std::vector<GameObject*> out;
  for (GameObject* o : e.allObjects())
    if (o->activeInHierarchy() && (o->getComponent<UIButton>() || o->name() == "ButtonRotate") &&
        o->lossyScale().x > 0.5f)
      out.push_back(o);
  return out;
}

TEST_F(ToolTips, EachNameStaysInsideTheScreenAndClearOfEveryButton) {
  for (const ScreenCase& sc : kScreens) {
    SCOPED_TRACE(sc.name);
    bootReturning();
    h().engine.screen() = sc.screen;
    const Screen& s = sc.screen;
    pressButton("buttonWall");
    advance(0.3);
    // Each name as wide as its words in every language.
    for (int l = 0; l < 10; ++l) {
      SCOPED_TRACE(l);
      h().platform.localization.selectLocale(l);
      pressButton("buttonWall");
      advance(0.3);
      for (const Tip& t : kTips) {
        SCOPED_TRACE(t.tip);
        holdDown(t.button);
        const vec4 r = find(t.tip)->getComponent<UIRect>()->screenRect();
        EXPECT_GE(r.x, s.safeInsets.x - 0.01f);
        EXPECT_GE(r.y, s.safeInsets.y - 0.01f);
        EXPECT_LE(r.z, s.width - s.safeInsets.z + 0.01f);
        EXPECT_LE(r.w, s.height - s.safeInsets.w + 0.01f);
        const auto buttons = shownButtons(h().engine);
        EXPECT_GT(buttons.size(), 15u);
        for (GameObject* b : buttons) {
          const vec4 br = b->getComponent<UIRect>()->screenRect();
          EXPECT_FALSE(overlap(r, br)) << b->name();
          // Every button still takes the whole of its tap area.
          EXPECT_EQ(h().engine.uiPressTarget(h().engine.uiRaycast(vec2(br.x + br.z, br.y + br.w) * 0.5f)), b)
              << b->name();
        }
        // The town under a name still takes the tap.
        EXPECT_EQ(h().engine.uiRaycast(vec2(r.x + r.z, r.y + r.w) * 0.5f), nullptr);
        letGo(t.button);
      }
    }
    // Each palette's title lies inside it, clear of its entries and its close button.
    for (const Palette& p : kPalettes) {
      SCOPED_TRACE(p.panel);
      GameObject& panel = *find(p.panel);
      panel.setActive(true);
      panel.setLocalScale(vec3(1, 1, 0));
      const vec4 pr = panel.getComponent<UIRect>()->screenRect();
      const vec4 tr = panel.find("title")->getComponent<UIRect>()->screenRect();
      EXPECT_TRUE(tr.x >= pr.x && tr.y >= pr.y && tr.z <= pr.z && tr.w <= pr.w);
      for (GameObject* c : panel.children())
        if (c->getComponent<UIButton>()) {
          EXPECT_FALSE(overlap(tr, c->getComponent<UIRect>()->screenRect())) << c->name();
        }
      panel.setActive(false);
    }
  }
}

// With the save banner and a short notice up, a name that would lie over either
// moves clear of both and of the top bar, still on screen; once they are gone,
// every name is back beside its button.
TEST_F(ToolTips, NamesKeepClearOfTheNotices) {
  // Sideways the banner and the short notice reach the tool bar's top rows;
  // upright they stand at the bottom, below the tools.
  const struct {
    Screen screen;
    bool crowded;
  } screens[] = {{{1280, 720, 96, vec4(0)}, true}, {{390, 844, 96, vec4(0)}, false}};
  for (const auto& [s, crowded] : screens) {
    SCOPED_TRACE(s.width);
    std::filesystem::remove_all(saveDir());
    std::filesystem::create_directories(saveDir());
    bootReturning();
    h().engine.screen() = s;
    auto rectOf = [&](const char* name) { return find(name)->getComponent<UIRect>()->screenRect(); };
    auto tipRects = [&] {
      pressButton("buttonWall");
      advance(0.3);
      std::vector<vec4> out;
      for (const Tip& t : kTips) {
        holdDown(t.button);
        out.push_back(rectOf(t.tip));
        letGo(t.button);
      }
      return out;
    };
    const std::vector<vec4> home = tipRects();
    // A damaged unlock file brings the banner up at the next start.
    std::filesystem::resize_file(saveDir() / "unlocks.ply", 10);
    std::filesystem::remove(saveDir() / "unlocks.ply.bak");
    restart();
    h().engine.screen() = s;
    advance(1.1);
    ASSERT_TRUE(shown("PanelSaveNotice"));
    // A short notice too, shown again for each language as it lasts a few seconds.
    admin().visit.showToast("share.copied", {});
    h().runFrames(1);
    const char* notices[] = {"PanelSaveNotice", "PanelToast", "PanelResourses"};
    bool inTheWay = false;
    for (const vec4& r : home) inTheWay |= overlap(r, rectOf(notices[0])) || overlap(r, rectOf(notices[1]));
    if (crowded) {
      EXPECT_TRUE(inTheWay) << "no name at home lies over a notice here";
    }
    for (int l = 0; l < 10; ++l) {
      SCOPED_TRACE(l);
      h().platform.localization.selectLocale(l);
      admin().visit.showToast("share.copied", {});
      const std::vector<vec4> rects = tipRects();
      for (const char* n : notices) ASSERT_TRUE(shown(n)) << n;
      for (size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(kTips[i].tip);
        const vec4 r = rects[i];
        for (const char* n : notices) EXPECT_FALSE(overlap(r, rectOf(n))) << n;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.z <= s.width && r.w <= s.height);
      }
    }
    // The banner read and the short notice over: the names are home again.
    h().platform.localization.selectLocale(1);
    pressButton("buttonSaveNotice");
    advance(4.1);
    ASSERT_FALSE(shown("PanelSaveNotice") || shown("PanelToast"));
    const std::vector<vec4> after = tipRects();
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], home[i]) << kTips[i].tip;
    // A notice that comes up while a name shows moves the name clear of it.
    if (crowded) {
      const Tip* held = nullptr;
      for (size_t i = 0; i < std::size(kTips) && !held; ++i)
        if (overlap(home[i], rectOf("PanelToast"))) held = &kTips[i];
      ASSERT_NE(held, nullptr) << "no name at home lies under the short notice";
      holdDown(held->button);
      ASSERT_TRUE(shown(held->tip));
      admin().visit.showToast("share.copied", {});
      advance(0.5);
      ASSERT_TRUE(shown("PanelToast"));
      EXPECT_FALSE(overlap(rectOf(held->tip), rectOf("PanelToast"))) << held->tip;
      letGo(held->button);
    }
  }
}

}  // namespace
}  // namespace qh::test
