// Menus, the language, the sound switch and the pages the game opens, driven as a
// player drives them.
#include <gtest/gtest.h>

#include "content/links.hpp"
#include "support/town_helpers.hpp"
#include "ui/camera.hpp"

namespace qh::test {
namespace {

using Kind = headless::RecordingAudio::Kind;

// Presses the menu's buttons by name, lets the panel animations run, and checks what the player
// sees against the state behind it: panels, label texts, sprites, saved PlayerData and what the
// recording platform was asked to do. Choices that must last are checked by a restart on the same
// save, in places with the device reporting another language. Panels take time to come and go, so
// a press is followed by advance before they are checked.
class Menus : public TownFixture {
 protected:
  // Reads the text as displayed, in the selected language, not the key behind it. A missing object
  // or UIText records a failure and yields an empty string, so the test carries on to its other
  // checks.
  std::string label(std::string_view path) {
    GameObject* o = h().findPath(path);
    if (!o || !o->getComponent<UIText>()) {
      ADD_FAILURE() << "no label " << path;
      return {};
    }
    return o->getComponent<UIText>()->displayed();
  }
  bool interfaceIn() { return shown("PanelGame") && shown("PanelMat") && shown("PanelResourses"); }
  void openMenu() {
    pressButton("buttonShowMenu");
    advance(0.3);
  }
};

TEST_F(Menus, TheLocaleFollowsTheDeviceOnTheFirstStartAndTheChoiceAfter) {
  const std::pair<const char*, int> cases[] = {{"German", 3}, {"Japanese", 4}, {"Russian", 7},
                                               {"ChineseSimplified", 0}, {"Italian", 1}};
  for (auto [system, index] : cases) {
    // Wiping the save makes each boot a first start. The order of the cases matters after the
    // loop: Italian comes last and falls back to 1, so the restart on a Korean device must still
    // give 1, not Korean's 5.
    std::filesystem::remove_all(saveDir());
    std::filesystem::create_directories(saveDir());
    boot([&](HeadlessPlatform& p) { p.device.language = system; });
    EXPECT_EQ(h().platform.localization.selectedLocale(), index) << system;
    EXPECT_EQ(admin().menus.flag->sprite, admin().menus.flags[static_cast<size_t>(index)]) << system;
  }
  // The device changing its language later changes nothing.
  restart([](HeadlessPlatform& p) { p.device.language = "Korean"; });
  EXPECT_EQ(h().platform.localization.selectedLocale(), 1);
  EXPECT_EQ(label("Canvas/PanelMenu/title"), "Menu");
}

TEST_F(Menus, TheLocaleWaitsForTheServiceAndAStrayLanguageFallsBack) {
  boot([](HeadlessPlatform& p) {
    p.device.language = "Spanish";
    p.delayLocalizationInit(5);
  });
  // The selected locale reads -1 until the service is ready. The six frames that follow outlast
  // the delay of 5, and Spanish then resolves to 8.
  EXPECT_EQ(h().platform.localization.selectedLocale(), -1);
  h().runFrames(6);
  EXPECT_EQ(h().platform.localization.selectedLocale(), 8);
  EXPECT_EQ(label("Canvas/PanelMenu/title"), "Menú");
  // A damaged save: out of range, or a slot without a table.
  for (int stored : {12, -5, 10}) {
    PlayerData::SetInt("Language", stored);
    restart();
    // For these stored values the locale ends at 2 while the flag checked below is number 1: the
    // two do not fall back to the same index.
    EXPECT_EQ(h().platform.localization.selectedLocale(), 2) << stored;
    EXPECT_EQ(admin().menus.flag->sprite, admin().menus.flags[1]) << stored;  // the scene's flag stays
  }
}

TEST_F(Menus, EveryPanelOpensAndClosesBackToTheGame) {
  struct Case {
    const char* open;
    const char* panel;
    const char* close;
    bool fromMenu;
  };
  const Case cases[] = {{"buttonShowMenu", "PanelMenu", "buttonHideMenu", false},
                        {"buttonShowLanguages", "PanelLanguage", "buttonHideLanguage", true},
                        {"buttonShowCredits", "PanelCredits", "buttonHideCredits", true}};
  startWith({});
  auto& audio = h().platform.audio;
  for (const Case& c : cases) {
    // The menu is opened before the log is cleared, so its own click does not count toward the
    // single click expected from c.open.
    if (c.fromMenu) openMenu();
    audio.clear();
    ASSERT_TRUE(pressButton(c.open)) << c.open;
    EXPECT_EQ(audio.countClip(Kind::OneShot, admin().ambience.audioClic->name), 1u) << c.open;
    advance(0.25);
    if (c.fromMenu) {
      // The menu shrinks away first; the interface stays out all along.
      EXPECT_FALSE(shown("PanelMenu")) << c.open;
      advance(0.25);
    }
    EXPECT_TRUE(shown(c.panel)) << c.open;
    EXPECT_EQ(find(c.panel)->localScale(), vec3(1, 1, 0)) << c.open;
    EXPECT_FALSE(interfaceIn()) << c.open;
    EXPECT_FALSE(admin().tools.immobile) << c.open;
    EXPECT_FALSE(admin().ambience.mvCamera->enabled) << c.open;
    ASSERT_TRUE(pressButton(c.close)) << c.close;
    advance(0.25);
    EXPECT_FALSE(shown(c.panel)) << c.close;
    // Closing a page reached from the menu goes straight to the game, not back to the menu, so the
    // next such case has to open the menu again.
    EXPECT_FALSE(shown("PanelMenu")) << c.close;
    EXPECT_TRUE(interfaceIn()) << c.close;
    EXPECT_TRUE(admin().tools.immobile) << c.close;
    EXPECT_TRUE(admin().ambience.mvCamera->enabled) << c.close;
  }
}

TEST_F(Menus, AFlagChoosesTheLanguageKeepsItAndGoesBackToTheGame) {
  startWith({});
  EXPECT_EQ(label("Canvas/PanelMenu/title"), "Menu");
  openMenu();
  pressButton("buttonShowLanguages");
  advance(0.5);
  EXPECT_EQ(label("Canvas/PanelLanguage/LanguageName4"), "日本語");
  EXPECT_EQ(label("Canvas/PanelLanguage/LanguageName9"), "Türkçe");
  pressButton("saveLanguage:7");
  advance(0.25);
  EXPECT_EQ(admin().menus.language, 7);
  EXPECT_EQ(PlayerData::GetInt("Language"), 7);
  EXPECT_EQ(h().platform.localization.selectedLocale(), 7);
  EXPECT_EQ(admin().menus.flag->sprite, admin().menus.flags[7]);
  EXPECT_EQ(label("Canvas/PanelMenu/title"), "Меню");
  EXPECT_FALSE(shown("PanelLanguage"));
  EXPECT_TRUE(interfaceIn());
  // English on the device would give 1 on a first start; staying at 7 shows that the saved choice
  // wins.
  restart([](HeadlessPlatform& p) { p.device.language = "English"; });
  EXPECT_EQ(h().platform.localization.selectedLocale(), 7);
  EXPECT_EQ(admin().menus.flag->sprite, admin().menus.flags[7]);
}

TEST_F(Menus, TheSoundSwitchIsKeptAcrossARestart) {
  startWith({});
  openMenu();
  h().platform.audio.clear();
  pressButton("buttonSound");
  auto& audio = h().platform.audio;
  EXPECT_FALSE(admin().menus.sound);
  EXPECT_EQ(admin().menus.soundImg->sprite, admin().menus.soundOff);
  EXPECT_FLOAT_EQ(audio.listenerVolume, 0.0f);
  EXPECT_FALSE(PlayerData::GetBool("sound"));
  EXPECT_EQ(audio.count(Kind::OneShot), 0u);  // switching off makes no click
  restart();
  EXPECT_FALSE(admin().menus.sound);
  EXPECT_EQ(admin().menus.soundImg->sprite, admin().menus.soundOff);
  EXPECT_FLOAT_EQ(h().platform.audio.listenerVolume, 0.0f);
  advance(1.1);
  openMenu();
  h().platform.audio.clear();
  pressButton("buttonSound");
  auto& again = h().platform.audio;
  EXPECT_TRUE(admin().menus.sound);
  EXPECT_EQ(admin().menus.soundImg->sprite, admin().menus.soundOn);
  EXPECT_FLOAT_EQ(again.listenerVolume, 1.0f);
  EXPECT_TRUE(PlayerData::GetBool("sound"));
  // The log was cleared after openMenu, so this one click comes from switching the sound on.
  EXPECT_EQ(again.countClip(Kind::OneShot, admin().ambience.audioClic->name), 1u);
}

TEST_F(Menus, TheOtherGameButtonOpensItsPage) {
  startWith({});
  openMenu();
  pressButton("buttonTollmar");
  // Comparing the whole list checks the page and also that the press opened it just once.
  EXPECT_EQ(h().platform.device.openedURLs, std::vector<std::string>{content::kOtherGamePage});
  EXPECT_EQ(admin().menus.otherGamePage, content::kOtherGamePage);
  EXPECT_EQ(admin().menus.gamePage, content::kGamePage);
  admin().menus.openPage("");  // nowhere: nothing asked of the platform
  EXPECT_EQ(h().platform.device.openedURLs.size(), 1u);
}

// A newer build downloaded while the game plays (the browser's home-screen app)
// is announced in the menu until the game starts again.
TEST_F(Menus, TheMenuSaysWhenANewerBuildWaitsForTheNextStart) {
  startWith({});
  openMenu();
  EXPECT_FALSE(shown("textUpdateReady"));
  h().platform.device.update = true;
  // The menu is already open when the platform's flag changes, so the line has to appear without
  // the panel being reopened.
  advance(0.1);
  ASSERT_TRUE(shown("textUpdateReady"));
  EXPECT_EQ(label("Canvas/PanelMenu/textUpdateReady"), "An update is ready: it starts next time");
  // Inside the panel, clear of the sky buttons above it.
  const vec4 line = h().findPath("Canvas/PanelMenu/textUpdateReady")->getComponent<UIRect>()->screenRect();
  const vec4 panel = h().findPath("Canvas/PanelMenu")->getComponent<UIRect>()->screenRect();
  const vec4 sky = h().findPath("Canvas/PanelMenu/ButtonSky1")->getComponent<UIRect>()->screenRect();
  // A rectangle holds its low corner in x and y and its high corner in z and w, with y growing
  // upward, so line.w against sky.y compares the text's top with the button's bottom.
  EXPECT_GE(line.x, panel.x);
  EXPECT_LE(line.z, panel.z);
  EXPECT_GE(line.y, panel.y);
  EXPECT_LE(line.w, sky.y);
  restart([](HeadlessPlatform& p) { p.device.update = false; });
  advance(1.1);
  openMenu();
  EXPECT_FALSE(shown("textUpdateReady"));
}

// Every label with a key reads a text of its own in every language: none shows a
// raw key, none is empty.
TEST_F(Menus, EveryLabelHasItsTextInEveryLanguage) {
  startWith({});
  auto& loc = h().platform.localization;
  std::vector<UIText*> keyed;
  for (GameObject* o : h().engine.allObjects())
    if (auto* t = o->getComponent<UIText>(); t && !t->key.empty()) keyed.push_back(t);
  // Without a minimum, a search that found no keyed labels would let the loops below pass with
  // nothing checked.
  ASSERT_GT(keyed.size(), 15u);
  for (int l = 0; l < 10; ++l) {
    loc.selectLocale(l);
    for (UIText* t : keyed) {
      const std::string s = t->displayed();
      EXPECT_FALSE(s.empty()) << l << " " << t->key;
      EXPECT_NE(s, t->key) << l << " " << t->gameObject().name();
      // An argument slot left unfilled would show as a bare pair of braces.
      EXPECT_EQ(s.find("{}"), std::string::npos) << l << " " << t->key;
    }
  }
}

}  // namespace
}  // namespace qh::test
