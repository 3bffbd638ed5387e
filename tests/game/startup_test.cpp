// Starting the game: a new player's save, the start accruals, the daily rating
// prompt and the water choice.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "save/player_data.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

class StartUp : public GameFixture {};

TEST_F(StartUp, FirstRunWritesNewGameAndShowsTutorial) {
  boot();
  const double now = static_cast<double>(kStartClock);
  EXPECT_EQ(PlayerData::GetInt("diamonds"), 0);
  EXPECT_EQ(PlayerData::GetInt("goldTotal"), 40000);
  EXPECT_EQ(PlayerData::GetInt("maxCrowns"), 80);
  EXPECT_EQ(PlayerData::GetInt("level"), 1);
  EXPECT_EQ(PlayerData::GetInt("taxes"), 40000);
  EXPECT_EQ(PlayerData::GetInt("game"), 0);
  EXPECT_EQ(PlayerData::GetDouble("timeRate"), now);
  EXPECT_EQ(PlayerData::GetDouble("timeTaxes"), now);
  EXPECT_TRUE(PlayerData::GetBool("sound"));
  EXPECT_EQ(PlayerData::GetInt("Language"), 1);  // the headless device speaks English
  for (const char* f : {"/cubesByt.ply", "/colors.ply", "/specials.ply", "/rotations.ply",
                        "/unlocks.ply", "/unlocksCl.ply", "/unlocksSp.ply"})
    EXPECT_TRUE(std::filesystem::exists(saveDir() / std::string(f).substr(1))) << f;

  const std::vector<std::string> locks = {
      "U51", "U52", "U53", "U54", "U55", "U57", "U58", "U59", "U60", "U61", "U49",
      "U2",  "U3",  "U4",  "S1",  "S2",  "S3",  "S4",  "S20", "S21", "S22", "S23",
      "C1",  "C2",  "C3",  "C4",  "C5",  "C6",  "C7",  "C8",  "C9",  "C10", "C11"};
  EXPECT_EQ(admin().economy.locks, locks);
  EXPECT_EQ(admin().economy.textGold->text, "40000");
  EXPECT_EQ(admin().economy.textCrowns->text, "0/80");
  EXPECT_EQ(admin().economy.textDiamonds->text, "0");
  EXPECT_EQ(admin().economy.maxTaxes, 40000);

  // Behind the loading cover for one second, then the tutorial.
  EXPECT_TRUE(shown("PanelLoad"));
  EXPECT_FALSE(shown("tutorial"));
  advance(0.9);
  EXPECT_TRUE(shown("PanelLoad"));
  advance(0.2);
  EXPECT_FALSE(shown("PanelLoad"));
  EXPECT_TRUE(shown("tutorial"));
}

TEST_F(StartUp, UnlockedPaletteEntriesShowTheirItem) {
  boot();
  Admin& a = admin();
  PlayerData::SetInt("game", 1);
  a.economy.unlocks[53] = 1;
  a.economy.unlocksColors[4] = 1;
  PlayerData::SaveUnlocks();
  restart();
  Admin& b = admin();
  EXPECT_EQ(b.tools.imageWalls[3]->sprite, b.tools.spriteWalls[3]);
  EXPECT_EQ(b.economy.imageWallsShop[3]->sprite, b.tools.spriteWalls[3]);
  EXPECT_NE(b.tools.imageWalls[4]->sprite, b.tools.spriteWalls[4]);
  EXPECT_EQ(b.tools.imageColors[4]->sprite, b.tools.spriteColors[4]);
  EXPECT_EQ(std::count(b.economy.locks.begin(), b.economy.locks.end(), "U53"), 0);
  EXPECT_EQ(std::count(b.economy.locks.begin(), b.economy.locks.end(), "C4"), 0);
  EXPECT_EQ(b.economy.locks.size(), 31u);
}

// A new game has the starter items and no other, saved with it; a game whose
// progress file was lost starts anew with whatever else it had unlocked.
TEST_F(StartUp, ANewGameHasTheStarterItemsAndKeepsWhatSurvived) {
  auto on = [](const BoolArray& flags) {
    std::vector<int> v;
    for (size_t i = 0; i < flags.size(); ++i)
      if (flags[i]) v.push_back(static_cast<int>(i));
    return v;
  };
  using Ints = std::vector<int>;
  boot();
  EXPECT_EQ(on(admin().economy.unlocks), (Ints{1, 50, 56, 100, 101, 102}));
  EXPECT_EQ(on(admin().economy.unlocksColors), Ints{0});
  EXPECT_EQ(on(admin().economy.unlocksSpecials), Ints{0});
  // Bought a wall and a colour, then the progress file went.
  admin().economy.unlocks[53] = 1;
  admin().economy.unlocksColors[4] = 1;
  PlayerData::SaveUnlocks();
  for (const char* f : {"ints.ply", "ints.ply.bak"}) std::filesystem::remove(saveDir() / f);
  restart();
  EXPECT_EQ(PlayerData::GetInt("game"), 0);  // a new game
  EXPECT_EQ(on(admin().economy.unlocks), (Ints{1, 50, 53, 56, 100, 101, 102}));
  EXPECT_EQ(on(admin().economy.unlocksColors), (Ints{0, 4}));
  // The bought wall is the player's to pick: chosen, not offered in the shop, once
  // the tutorial's first piece stands and the palettes' "+" come back.
  advance(1.1);
  ASSERT_TRUE(pressButton("buttonWall"));
  tapSea(12, 12);
  waitBuild();
  advance(0.5);
  ASSERT_TRUE(pressButton("chooseMat:0"));
  advance(0.5);
  ASSERT_TRUE(pressButton("buttonsWalls:3"));
  advance(0.5);
  EXPECT_EQ(admin().tools.ButtonWallValue, 53);
  EXPECT_FALSE(shown("PanelShop"));
  restart();
  EXPECT_EQ(on(admin().economy.unlocks), (Ints{1, 50, 53, 56, 100, 101, 102}));
}

// Each start reads each of the town's grid files at most once, written back
// or not: a new player's, one whose town outlived its progress file, and a
// returning player's.
TEST_F(StartUp, EachStartReadsEachGridFileOnce) {
  // Files of the save folder opened for reading (and closed) while `run` runs.
  auto readsDuring = [this](const std::function<void()>& run) {
    std::map<std::string, int> reads;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd, 0);
    if (fd < 0) return reads;
    EXPECT_GE(inotify_add_watch(fd, saveDir().c_str(), IN_CLOSE_NOWRITE), 0);
    run();
    PlayerData::waitInFolder();
    alignas(inotify_event) char buf[8192];
    for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;)
      for (char* p = buf; p < buf + got;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->len > 0) ++reads[e->name];
        p += sizeof(inotify_event) + e->len;
      }
    close(fd);
    return reads;
  };
  const struct {
    const char* start;
    int reads;  // of each grid file
    std::function<void()> before;
  } starts[] = {
      {"a new player", 0, [] {}},
      {"a town without its progress file", 1,
       [this] {
         for (const char* f : {"ints.ply", "ints.ply.bak"}) std::filesystem::remove(saveDir() / f);
       }},
      {"a returning player", 1, [] {}},
  };
  for (const auto& s : starts) {
    SCOPED_TRACE(s.start);
    s.before();
    std::map<std::string, int> reads = readsDuring([this] {
      restart();
      advance(1.1);
    });
    for (const char* grid : {"cubesByt.ply", "colors.ply", "specials.ply", "rotations.ply"})
      EXPECT_EQ(reads[grid], s.reads) << grid;
  }
}

// A town of `crowns` platforms whose taxes were last counted `secondsAgo` ago.
struct Accrual {
  int crowns;
  int secondsAgo;
  int added;
};

class StartAccrual : public GameFixture, public ::testing::WithParamInterface<Accrual> {};

TEST_P(StartAccrual, CountsTheClosedTimeIncludingFractions) {
  const Accrual c = GetParam();
  boot();
  int placed = 0;
  for (int z = 1; z <= 38 && placed < c.crowns; ++z)
    for (int x = 1; x <= 38 && placed < c.crowns; ++x, ++placed) admin().town.cubesByt(x, 0, z) = 50;
  PlayerData::SaveCubes();
  PlayerData::SetInt("maxCrowns", 200);
  PlayerData::SetInt("game", 2);
  PlayerData::SetInt("taxes", 1000);
  const int64_t now = kStartClock + 5000;
  PlayerData::SetDouble("timeTaxes", static_cast<double>(now - c.secondsAgo));
  // The first second of the start runs before the accrual reads the clock.
  restart([&](HeadlessPlatform& p) { p.clock.set(now - 1); });
  EXPECT_EQ(admin().economy.crowns, c.crowns);
  advance(1.05);
  EXPECT_EQ(admin().economy.taxes, 1000 + c.added);
  EXPECT_EQ(PlayerData::GetInt("taxes"), 1000 + c.added);
  EXPECT_EQ(PlayerData::GetDouble("timeTaxes"), static_cast<double>(now));
}

INSTANTIATE_TEST_SUITE_P(Periods, StartAccrual,
                         ::testing::Values(Accrual{100, 30, 150},    // 1.5 periods
                                           Accrual{7, 10, 3},        // 3.5 truncated
                                           Accrual{7, -10, 0},       // a clock set back earns nothing
                                           Accrual{0, 600, 0},       // no town, no taxes
                                           Accrual{100, 60000, 300000}));  // above the cap

struct RatingCase {
  int game;
  double age;  // seconds since the last prompt
  bool prompt;
  bool tutorial;
};

class RatingAtStart : public GameFixture, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RatingAtStart, OffersThePromptOnceADay) {
  const RatingCase c = GetParam();
  boot();
  const int64_t now = kStartClock + 200000;
  PlayerData::SetInt("game", c.game);
  PlayerData::SetDouble("timeRate", static_cast<double>(now) - c.age);
  restart([&](HeadlessPlatform& p) { p.clock.set(now - 1); });
  advance(1.05);
  EXPECT_EQ(shown("panelRate"), c.prompt);
  EXPECT_EQ(shown("ratePart1"), c.prompt);
  EXPECT_EQ(shown("tutorial"), c.tutorial);
  if (c.prompt) {
    EXPECT_EQ(admin().menus.timeRate, static_cast<double>(now));
    // Remembered in memory only; the saved time changes when the player answers.
    EXPECT_EQ(PlayerData::GetDouble("timeRate"), static_cast<double>(now) - c.age);
    EXPECT_TRUE(shown("PanelLoad"));  // the prompt's short wait comes first
    advance(0.25);
  }
  EXPECT_FALSE(shown("PanelLoad"));
}

INSTANTIATE_TEST_SUITE_P(Days, RatingAtStart,
                         ::testing::Values(RatingCase{1, 86400, false, false},
                                           RatingCase{1, 86401, true, false},
                                           RatingCase{2, 999999, false, false},
                                           RatingCase{0, 999999, false, true}));

TEST_F(StartUp, WaterFollowsDeviceMemory) {
  for (int memory : {3072, 3073}) {
    boot([&](HeadlessPlatform& p) { p.device.memory = memory; });
    const bool simple = memory <= 3072;
    EXPECT_EQ(shown("water2"), simple) << memory;
    EXPECT_EQ(shown("water1"), !simple) << memory;
    EXPECT_FLOAT_EQ(h().engine.renderScale, simple ? 0.8f : 0.9f);
    if (simple) {
      // The simple water drifts round the origin, 5 degrees every half second.
      advance(0.55);
      EXPECT_EQ(admin().ambience.angle, 10);
      EXPECT_FLOAT_EQ(admin().ambience.pointWaterX, std::cos(glm::radians(10.0f)));
      EXPECT_FLOAT_EQ(admin().ambience.pointWaterZ, std::sin(glm::radians(10.0f)));
      advance(0.5);
      EXPECT_EQ(admin().ambience.angle, 15);
      // A full turn starts again at 0, never 360.
      admin().ambience.angle = 355;
      advance(0.5);
      EXPECT_EQ(admin().ambience.angle, 0);
    }
  }
}

TEST_F(StartUp, SoundSwitchedOffMutesTheGame) {
  boot();
  PlayerData::SetBool("sound", false);
  restart();
  EXPECT_FALSE(admin().menus.sound);
  EXPECT_EQ(admin().menus.soundImg->sprite, admin().menus.soundOff);
  EXPECT_EQ(h().engine.listenerVolume(), 0.0f);
}

}  // namespace
}  // namespace qh::test
