// The small pieces of interface the controller runs itself: sounds, the language
// of a first run, hint pointers, the slide of the main interface, a scene reload.
#include <gtest/gtest.h>

#include "game/state_dump.hpp"
#include "support/town_helpers.hpp"
#include "ui/ambience.hpp"
#include "ui/camera.hpp"
#include "ui/tool_tip.hpp"

namespace qh::test {
namespace {

using Kind = headless::RecordingAudio::Kind;

class Interface : public TownFixture {};

TEST_F(Interface, ButtonsClickAndPiecesSoundAsTheyGoUp) {
  startWith({});
  auto& audio = h().platform.audio;
  audio.clear();
  pressButton("buttonWall");
  ASSERT_EQ(audio.count(Kind::OneShot), 1u);
  EXPECT_EQ(audio.last(Kind::OneShot)->clip, admin().ambience.audioClic->name);
  EXPECT_FLOAT_EQ(audio.last(Kind::OneShot)->volume, 1.0f);
  audio.clear();
  tapSea(10, 10);
  ASSERT_EQ(audio.countClip(Kind::OneShot, admin().ambience.audioBuild->name), 1u);
  EXPECT_FLOAT_EQ(audio.last(Kind::OneShot)->volume, 0.6f);
}

// Large figures read with their digits grouped as the player's language groups
// them, in the top bar, the gold panel and the shop; the dump keeps plain digits.
TEST_F(Interface, FiguresGroupTheirDigitsAsThePlayersLanguageDoes) {
  startWith({}, [] {
    PlayerData::SetInt("goldTotal", 1880708);
    PlayerData::SetInt("taxes", 12345);
    PlayerData::SetInt("diamonds", 4321);
  });
  const std::pair<int, const char*> kLanguages[] = {
      {0, "1,880,708"},          {1, "1,880,708"},  {2, "1\u00A0880\u00A0708"}, {3, "1.880.708"},
      {4, "1,880,708"},          {5, "1,880,708"},  {6, "1.880.708"},           {7, "1\u00A0880\u00A0708"},
      {8, "1.880.708"},          {9, "1.880.708"}};
  pressButton("buttonShowGold");
  advance(0.5);
  for (auto [language, gold] : kLanguages) {
    SCOPED_TRACE(language);
    h().platform.localization.selectLocale(language);
    EXPECT_EQ(admin().economy.textGold->displayed(), gold);
    const std::string sep = std::string(gold).substr(1, (std::string(gold).size() - 7) / 2);
    EXPECT_EQ(admin().economy.textDiamonds->displayed(), "4" + sep + "321");
    EXPECT_EQ(admin().economy.taxesText4->displayed(), "49" + sep + "380");
    // Three digits or fewer stand alone; "0/80" keeps its slash.
    EXPECT_EQ(admin().economy.textCrowns->displayed(), "0/80");
  }
  // The dump and the scripts read the plain figure.
  EXPECT_EQ(admin().economy.textGold->text, "1880708");
  std::string dump = game::stateJson(h().engine, admin());
  std::erase_if(dump, [](unsigned char ch) { return ch == ' ' || ch == '\n'; });
  for (const char* plain : {R"("textGold":"1880708")", R"("taxesText4":"49380")", R"("textDiamonds":"4321")"})
    EXPECT_NE(dump.find(plain), std::string::npos) << plain;
}

TEST_F(Interface, FirstRunTakesTheDeviceLanguage) {
  const std::pair<const char*, int> cases[] = {
      {"Chinese", 0}, {"ChineseSimplified", 0}, {"English", 1}, {"French", 2}, {"German", 3},
      {"Japanese", 4}, {"Korean", 5}, {"Portuguese", 6}, {"Russian", 7}, {"Spanish", 8},
      {"Turkish", 9}, {"Italian", 1}, {"", 1}};
  for (auto [system, index] : cases) {
    std::filesystem::remove_all(saveDir());
    std::filesystem::create_directories(saveDir());
    boot([&](HeadlessPlatform& p) { p.device.language = system; });
    EXPECT_EQ(admin().menus.language, index) << system;
    EXPECT_EQ(PlayerData::GetInt("Language"), index) << system;
  }
  // Later starts keep the saved choice whatever the device says.
  restart([](HeadlessPlatform& p) { p.device.language = "German"; });
  EXPECT_EQ(admin().menus.language, 1);
}

TEST_F(Interface, HintPointerBouncesUntilHidden) {
  startWith({}, [] { PlayerData::SetInt("goldTotal", 0); });
  pressButton("buttonWall");
  advance(ToolTip::kLinger);  // the tool's name gone: what runs below is the pointer's
  admin().economy.taxes = 6000;
  tapSea(10, 10);
  GameObject& pointer = *find("pointerGold");
  ASSERT_TRUE(pointer.activeSelf());
  const vec3 start = admin().hints.point1Gold->position(), other = admin().hints.point2Gold->position();
  EXPECT_EQ(pointer.position(), start);
  advance(0.5);
  EXPECT_NEAR(glm::distance(pointer.position(), other), 0.0f, 4.0f);
  advance(0.5);
  EXPECT_NEAR(glm::distance(pointer.position(), start), 0.0f, 4.0f);
  const size_t running = h().engine.runningSequenceCount();
  pointer.setActive(false);  // as the gold button hides it
  advance(1.0);
  EXPECT_EQ(h().engine.runningSequenceCount(), running - 1);
  // The select tool hides its own pointer.
  admin().economy.taxes = 100;
  tapSea(10, 10);
  EXPECT_TRUE(shown("pointerSelect"));
  pressButton("buttonSelect");
  EXPECT_FALSE(shown("pointerSelect"));
}

TEST_F(Interface, OpeningAPanelSlidesTheInterfaceOutAndClosesThePalette) {
  startWith({});
  pressButton("chooseMat:0");
  advance(0.25);
  pressButton("buttonsWalls:5");  // locked: the shop opens
  EXPECT_EQ(admin().tools.choosingMat, 0);
  EXPECT_FALSE(admin().tools.immobile);
  EXPECT_FALSE(admin().ambience.mvCamera->enabled);
  advance(0.25);
  EXPECT_FALSE(shown("PaletteWalls"));
  EXPECT_FALSE(shown("PanelGame"));
  EXPECT_FALSE(shown("PanelMat"));
  EXPECT_FALSE(shown("PanelResourses"));
  admin().hints.showMainGui();
  EXPECT_TRUE(admin().tools.immobile);
  EXPECT_TRUE(admin().ambience.mvCamera->enabled);
  advance(0.25);
  EXPECT_EQ(find("PanelGame")->position(), admin().hints.point0Right->position());
  EXPECT_TRUE(shown("PanelGame"));
}

TEST_F(Interface, ClosingDuringTheSlideKeepsTheInterface) {
  startWith({});
  admin().economy.showShop();
  advance(0.1);
  admin().hints.showMainGui();  // closed before the slide-out has finished
  advance(0.3);
  EXPECT_TRUE(shown("PanelGame"));
  EXPECT_TRUE(shown("PanelMat"));
  EXPECT_TRUE(shown("PanelResourses"));
}

TEST_F(Interface, SceneReloadStartsAFreshControllerOnTheSameSave) {
  startWith({{5, 0, 5, 50}});
  h().engine.requestLoadScene("Main");
  h().runFrames(2);  // the reload ends one frame, the new start runs in the next
  ASSERT_NE(Admin::admin, nullptr);
  EXPECT_EQ(admin().economy.crowns, 1);
  int qualities = 0;
  for (GameObject* o : h().engine.allObjects()) qualities += o->getComponent<Quality>() != nullptr;
  EXPECT_EQ(qualities, 1);
  // The new controller saves what it places.
  h().runUntil([this] { return !shown("PanelLoad"); }, 60);
  pressButton("buttonWall");
  tapSea(12, 12);
  restart();
  EXPECT_EQ(admin().town.cubesByt(12, 0, 12), 50);
  EXPECT_EQ(admin().economy.crowns, 2);
}

}  // namespace
}  // namespace qh::test
