// Scripted sessions: what a script places comes back after a restart, and the
// dump says so.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/script.hpp"
#include "game/state_dump.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

class Scripted : public GameFixture, public game::ScriptHost {
 protected:
  Engine& engine() override { return h().engine; }
  void setClock(int64_t s) override { h().platform.clock.set(s); }
  void advanceClock(double s) override { h().platform.clock.advance(s); }
  void playFrame(double) override {
    h().platform.clockFollowsFrames = false;  // advanceClock moves it
    h().runFrames(1);
  }
  void restart() override {
    GameFixture::restart([this](HeadlessPlatform& p) {
      if (memory_) p.device.memory = memory_;
      if (!language_.empty()) p.device.language = language_;
    });
  }
  void setMemoryMB(int mb) override { memory_ = mb; }
  void setSystemLanguage(const std::string& l) override { language_ = l; }

  game::ScriptResult play(const std::string& text) {
    std::istringstream in(text);
    return game::runScript(in, *this, saveDir());
  }
  std::string read(const std::string& name) {
    std::ifstream in(saveDir() / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The part of a dump between a key and the next top-level key.
  static std::string section(const std::string& json, const std::string& key) {
    const auto start = json.find("\n  \"" + key + "\"");
    if (start == std::string::npos) return {};
    const auto end = json.find("\n  \"", start + 1);
    return json.substr(start, end - start);
  }

  int memory_ = 0;
  std::string language_;
};

TEST_F(Scripted, PlacesRestartsAndDumpsTheSameTown) {
  boot();
  const auto r = play(R"(# a platform, a block on it and a window beside
wait 1.1
press buttonWall
sea 19 19
wait 2.1
tap 19 0 19 0 1 0      # the deck
wait 2.1
press buttonWindow
tap 19 1 19 1 0 0
wait 2.1
dump before.json
restart
wait 1.1
dump after.json
)");
  ASSERT_TRUE(r.ok) << r.line << ": " << r.error;
  const std::string before = read("before.json"), after = read("after.json");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(section(before, "cells"), section(after, "cells"));
  EXPECT_EQ(section(before, "pieces"), section(after, "pieces"));
  EXPECT_NE(section(before, "cells").find("\"code\": 56"), std::string::npos);
  EXPECT_NE(before.find("\"textCrowns\": \"3/80\""), std::string::npos);
  EXPECT_NE(after.find("\"crowns\": 3"), std::string::npos);
  EXPECT_NE(after.find("\"locks\": ["), std::string::npos);
  EXPECT_EQ(admin().town.cubesByt(20, 1, 19), 56);
}

TEST_F(Scripted, StopsAtTheFirstBadLine) {
  boot();
  const struct {
    const char* script;
    int line;
    const char* says;
  } cases[] = {
      {"wait 0.1\nfly away\n", 2, "unknown command"},
      {"press buttonNowhere\n", 1, "no shown button"},
      {"wait soon\n", 1, "not a number"},
      {"tap 5 0 5 0 1 0\n", 1, "no face"},
      {"frames 2 3\n", 1, "unexpected"},
      {"\n# only a note\ndrag 1 2 3\n", 3, "missing"},
      // Times and counts the game cannot play or keep are refused, not skipped.
      {"wait 1\nwait 1e12\n", 2, "at most 71582788 seconds"},
      {"wait 71582788.3\n", 1, "at most 71582788 seconds"},
      {"turn 1e9\n", 1, "at most 71582788 seconds"},
      {"frames 99999999999999\n", 1, "at most 2147483647"},
      {"frames 2.5\n", 1, "whole number"},
      {"clock 1e300\n", 1, "253402300799"},
      {"clock -1\n", 1, "253402300799"},
  };
  for (const auto& c : cases) {
    const auto r = play(c.script);
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_EQ(r.line, c.line) << c.script;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
}

TEST_F(Scripted, SharesAndVisitsATownAndGoesHome) {
  boot();
  const auto ok = play(
      "wait 1.1\npress buttonWall\nsea 5 5\nwait 2.1\n"
      "dump before.json\n");
  ASSERT_TRUE(ok.ok) << ok.line << ": " << ok.error;
  admin().hints.openObject(admin().menus.PanelMenu, 0.0);
  ASSERT_TRUE(play("frames 1\npress buttonShareTown\nframes 1\n").ok);
  const std::string code = admin().visit.sharedCode;
  ASSERT_FALSE(code.empty());
  {
    std::ofstream f(saveDir() / "friend.txt");
    f << "https://example.org/#visit=" << code << "\n";
  }
  const auto visit = play("visit " + (saveDir() / "friend.txt").string() + "\nwait 1.1\ndump visit.json\n");
  ASSERT_TRUE(visit.ok) << visit.line << ": " << visit.error;
  EXPECT_NE(section(read("visit.json"), "sharing").find("\"visiting\": true"), std::string::npos);
  EXPECT_EQ(section(read("visit.json"), "cells"), section(read("before.json"), "cells"));
  const auto home = play("press buttonBackHome\nframes 2\nwait 1.1\ndump home.json\n");
  ASSERT_TRUE(home.ok) << home.line << ": " << home.error;
  EXPECT_NE(section(read("home.json"), "sharing").find("\"visiting\": false"), std::string::npos);

  const auto bad = play("visit AAAA\n");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.line, 1);
  EXPECT_NE(bad.error.find("town code"), std::string::npos) << bad.error;
  Visit::endVisit();
}

TEST_F(Scripted, AFolderIsNoScript) {
  std::ifstream in;
  std::string error;
  EXPECT_FALSE(game::openScript(saveDir(), in, &error));
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
  EXPECT_FALSE(game::openScript(saveDir() / "none.txt", in, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST_F(Scripted, GesturesReachTheCamera) {
  bootReturning();
  const auto r = play("pinch 640 360 200 300\nturn 1\nclock 1800000000\nframes 1\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(h().engine.mainCamera()->orthographicSize, 3.9f, 1e-4);
  EXPECT_EQ(admin().tools.rotation, 2);  // 325 + 40 wraps to 5
  EXPECT_EQ(h().platform.clock.unixTime(), 1800000000);
}

}  // namespace
}  // namespace qh::test
