// The rating prompt's timing and answers, and the first-run tutorial, driven as a
// player drives them.
#include <gtest/gtest.h>

#include "content/links.hpp"
#include "support/town_helpers.hpp"
#include "ui/camera.hpp"
#include "ui/tutorial.hpp"

namespace qh::test {
namespace {

// Sets the saved "game" and "timeRate" and the harness clock, restarts, then checks what is shown,
// saved and opened. The rating cases start from startAfter, which writes both values before the
// restart, so the start itself decides whether to ask. Answers are judged by the same two values,
// and a further start shows whether they hold. The tutorial cases start from firstStart and follow
// the tutorial's done count from 0 through a building tool to the first piece.
class Rating : public TownFixture {
 protected:
  // A start `since` seconds after the saved "timeRate", with "game" at `game`. The
  // clock stands still so the day's boundary is exact.
  void startAfter(int game, double since) {
    // Boots only when no game is up, so a loop can call this repeatedly; the restart below makes
    // the newly written values count.
    if (!Admin::admin) boot();
    const double now = static_cast<double>(h().platform.clock.unixTime());
    PlayerData::SetInt("game", game);
    PlayerData::SetDouble("timeRate", now - since);
    // If the clock followed the frames, the 1.3 seconds below could carry a gap of 86400 to 86401
    // and bring the question too early.
    restart([](HeadlessPlatform& p) { p.clockFollowsFrames = false; });
    advance(1.3);
  }
  // False on the star page too, where ratePart2 takes the place of ratePart1.
  bool asking() { return shown("panelRate") && shown("ratePart1"); }
  const std::vector<std::string>& opened() { return h().platform.device.openedURLs; }
};

TEST_F(Rating, TheQuestionComesOnceADayAfterTheTutorial) {
  struct Case {
    int game;
    double since;
    bool asks;
  };
  // The gap must exceed 86400 seconds: exactly a day does not ask, one second more does. A "game"
  // of 1 is saved by the tutorial's first piece and 2 by a star or the credits' button; 0 and 2 do
  // not ask even past the day.
  const Case cases[] = {{1, 86400, false}, {1, 86401, true}, {1, 400000, true},
                        {0, 86401, false}, {2, 86401, false}, {2, 999999, false}};
  for (const Case& c : cases) {
    startAfter(c.game, c.since);
    EXPECT_EQ(asking(), c.asks) << c.game << " " << c.since;
    EXPECT_FALSE(shown("PanelLoad"));
    if (c.asks) {
      // This flag is false while the question is up and true again once it has closed.
      EXPECT_FALSE(admin().tools.immobile);
      EXPECT_FALSE(shown("PanelGame"));
    }
  }
}

// "Later", or the cross on the star page for a player who tapped "Rate" by
// mistake: a click, and a day's grace from that answer.
TEST_F(Rating, LaterGivesADaysGraceFromTheAnswer) {
  for (bool fromStars : {false, true}) {
  SCOPED_TRACE(fromStars ? "the stars' cross" : "Later");
  // The second round needs a save without the first round's answer in it.
  std::filesystem::remove_all(saveDir());
  std::filesystem::create_directories(saveDir());
  boot();
  startAfter(1, 90000);
  ASSERT_TRUE(asking());
  // Quitting with the question open asks again at the next start.
  restart();
  advance(1.3);
  ASSERT_TRUE(asking());
  // Read before the press, because the answer must replace the "timeRate" of 90000 seconds ago
  // with this moment.
  const double answeredAt = static_cast<double>(h().platform.clock.unixTime());
  if (fromStars) {
    ASSERT_TRUE(pressButton("buttonRateYes"));
    ASSERT_TRUE(shown("CloseStars"));
  }
  // Drops the sounds made so far, so the count below covers the closing press alone.
  h().platform.audio.clear();
  if (fromStars)
    h().tap(EngineHarness::rectCentre(*find("CloseStars")->getComponent<UIRect>()));
  else
    ASSERT_TRUE(pressButton("buttonRateNo"));
  EXPECT_EQ(h().platform.audio.countClip(headless::RecordingAudio::Kind::OneShot, admin().ambience.audioClic->name), 1u);
  advance(0.25);
  EXPECT_FALSE(shown("panelRate"));
  EXPECT_TRUE(admin().tools.immobile);
  EXPECT_TRUE(shown("PanelGame"));
  EXPECT_DOUBLE_EQ(PlayerData::GetDouble("timeRate"), answeredAt);
  EXPECT_EQ(PlayerData::GetInt("game"), 1);
  // Both starts count from the one answer. The first must leave "timeRate" alone, or the second, a
  // second later by the clock, would not ask.
  for (auto [after, asks] : {std::pair{86400.0, false}, std::pair{86401.0, true}}) {
    restart([&](HeadlessPlatform& p) {
      p.clock.set(static_cast<int64_t>(answeredAt + after));
      p.clockFollowsFrames = false;
    });
    advance(1.3);
    EXPECT_EQ(asking(), asks) << after;
  }
  }
}

TEST_F(Rating, EveryStarEndsTheAskingAndOnlyAGoodOneOpensThePage) {
  struct Case {
    const char* star;
    int stars;
    bool opens;
  };
  // Three stars or fewer end the asking quietly; four or five also open the page.
  const Case cases[] = {{"buttonRateBad:1", 1, false}, {"buttonRateBad:3", 3, false},
                        {"buttonRateGood:4", 4, true}, {"buttonRateGood:5", 5, true}};
  for (const Case& c : cases) {
    startAfter(1, 90000);
    ASSERT_TRUE(asking()) << c.star;
    pressButton("buttonRateYes");
    EXPECT_FALSE(shown("ratePart1"));
    EXPECT_TRUE(shown("ratePart2"));
    // Compared by growth, so links opened in earlier rounds do not matter.
    const size_t before = opened().size();
    pressButton(c.star);
    // The stars fill from the left of the list: for 4, indices 0 to 3 are active and 4 is not.
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(admin().menus.stars[static_cast<size_t>(i)]->activeSelf(), i < c.stars) << c.star << i;
    EXPECT_EQ(PlayerData::GetInt("game"), 2) << c.star;
    advance(0.3);
    EXPECT_FALSE(shown("panelRate")) << c.star;
    EXPECT_TRUE(admin().tools.immobile) << c.star;
    EXPECT_EQ(opened().size(), before) << c.star;  // not before 0.4 s
    // 0.3 and 0.2 make 0.5 s since the press, past the delay, so a page that is going to open has
    // done so.
    advance(0.2);
    EXPECT_EQ(opened().size(), before + (c.opens ? 1 : 0)) << c.star;
    if (c.opens) {
      EXPECT_EQ(opened().back(), content::kGamePage);
    }
    // More than eleven days on, so only the 2 in "game" can hold the question back.
    startAfter(2, 999999);
    EXPECT_FALSE(asking()) << c.star;
  }
}

TEST_F(Rating, TheCreditsRatingButtonEndsTheAskingAndOpensThePage) {
  // Only 100 seconds on, the question stays away and leaves the menu free to press.
  startAfter(1, 100);
  pressButton("buttonShowMenu");
  advance(0.3);
  pressButton("buttonShowCredits");
  advance(0.5);
  pressButton("buttonRate");
  EXPECT_EQ(PlayerData::GetInt("game"), 2);
  advance(0.3);
  EXPECT_FALSE(shown("PanelCredits"));
  EXPECT_TRUE(shown("PanelGame"));
  EXPECT_TRUE(opened().empty());
  advance(0.2);
  EXPECT_EQ(opened(), std::vector<std::string>{content::kGamePage});
}

class TutorialSteps : public TownFixture {
 protected:
  void firstStart() {
    bootReady();
    advance(0.1);
  }
  // Looked up afresh at each call, so it also serves after a restart.
  Tutorial& tutorial() { return *find("tutorial")->getComponent<Tutorial>(); }
};

TEST_F(TutorialSteps, OnlyABuildingToolMovesItOn) {
  const std::pair<const char*, bool> cases[] = {
      {"buttonDelete", false}, {"buttonSelect", false}, {"buttonWall", true},
      {"buttonWindow", true},  {"buttonRoof", true},    {"buttonOrnament", true}};
  for (auto [tool, advances] : cases) {
    std::filesystem::remove_all(saveDir());
    std::filesystem::create_directories(saveDir());
    firstStart();
    ASSERT_TRUE(shown("tutorial")) << tool;
    EXPECT_TRUE(shown("pointerGui"));
    EXPECT_TRUE(shown("tutorialTextGui"));
    EXPECT_FALSE(shown("pointerMap"));
    EXPECT_FALSE(shown("PanelMat"));
    for (const auto& b : tutorial().buttons) EXPECT_FALSE(b->activeSelf()) << b->name();
    // The figures keep their icons, as pictures that take no tap.
    for (const char* icon : {"iconGold", "iconDiamonds"}) {
      EXPECT_TRUE(shown(icon)) << icon;
      EXPECT_FALSE(find(icon)->getComponent<UIImage>()->raycastTarget) << icon;
      EXPECT_EQ(find(icon)->getComponent<UIButton>(), nullptr) << icon;
    }
    EXPECT_FALSE(admin().ambience.mvCamera->enabled);
    // Another tool goes first, so that select is pressed as a change of tool; neither press may
    // move the tutorial on.
    if (std::string(tool) == "buttonSelect") pressButton("buttonDelete");
    ASSERT_TRUE(pressButton(tool)) << tool;
    advance(0.1);
    // A building tool takes done from 0 to 1 and swaps the tool bar's pointer and words for the
    // sea's.
    EXPECT_EQ(tutorial().done, advances ? 1 : 0) << tool;
    EXPECT_EQ(shown("pointerGui"), !advances) << tool;
    EXPECT_EQ(shown("pointerMap"), advances) << tool;
    EXPECT_EQ(shown("tutorialTextMap"), advances) << tool;
  }
}

TEST_F(TutorialSteps, AFirstPieceEndsItAndGivesTheInterfaceBack) {
  firstStart();
  pressButton("buttonWall");
  advance(0.1);
  // Entry 5 stays hidden whatever shows it.
  tutorial().buttons[5]->setActive(true);
  // The tutorial hides the button again as frames run, so the check needs this short wait.
  advance(0.05);
  EXPECT_FALSE(tutorial().buttons[5]->activeSelf());
  // Time alone must not finish the step; it waits for the crown that the first piece earns.
  advance(3.0);
  EXPECT_EQ(tutorial().done, 1);  // no crown yet
  tapSea(12, 12);
  EXPECT_EQ(admin().economy.crowns, 1);
  advance(0.1);
  EXPECT_EQ(tutorial().done, 2);
  EXPECT_FALSE(shown("pointerMap"));
  // Already saved when done reaches 2, before the build ends and the interface returns.
  EXPECT_EQ(PlayerData::GetInt("game"), 1);
  waitBuild();
  EXPECT_FALSE(shown("tutorial"));
  EXPECT_TRUE(shown("PanelMat"));
  EXPECT_TRUE(shown("PanelGame"));
  for (const auto& b : tutorial().buttons) EXPECT_TRUE(b->activeSelf()) << b->name();
  EXPECT_FALSE(shown("iconGold"));
  EXPECT_FALSE(shown("iconDiamonds"));
  EXPECT_TRUE(admin().tools.immobile);
  EXPECT_TRUE(admin().ambience.mvCamera->enabled);
  restart();
  advance(1.2);
  EXPECT_FALSE(shown("tutorial"));
  EXPECT_FALSE(shown("panelRate"));  // not on the day of the first start
}

TEST_F(TutorialSteps, LeavingBeforeTheFirstPieceShowsItAgain) {
  firstStart();
  pressButton("buttonWall");
  advance(0.2);
  // The wall tool had moved the tutorial on, but that step is not kept: until a first piece is
  // placed, a new start begins again at 0.
  restart();
  advance(1.2);
  EXPECT_TRUE(shown("tutorial"));
  EXPECT_EQ(tutorial().done, 0);
  EXPECT_TRUE(shown("pointerGui"));
}

}  // namespace
}  // namespace qh::test
