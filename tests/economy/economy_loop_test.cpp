// The whole loop of the economy played from a script, as a player plays it: a
// town built with the taxes, traded for diamonds, a level bought, a second town
// traded, an item won and built with. Each step is dumped, and dumped again after
// a restart, which must show the same progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "game/script.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

class EconomyLoop : public GameFixture, public game::ScriptHost {
 protected:
  Engine& engine() override { return h().engine; }
  void setClock(int64_t s) override { h().platform.clock.set(s); }
  void advanceClock(double s) override { h().platform.clock.advance(s); }
  void playFrame(double) override {
    h().platform.clockFollowsFrames = false;  // advanceClock moves it
    h().runFrames(1);
  }
  void restart() override { GameFixture::restart(); }
  void setMemoryMB(int) override {}
  void setSystemLanguage(const std::string&) override {}

  void play(const char* session) {
    std::ifstream in(std::string(QH_SOURCE_DIR) + "/tests/economy/sessions/" + session);
    ASSERT_TRUE(in) << session;
    const auto r = game::runScript(in, *this, saveDir());
    ASSERT_TRUE(r.ok) << session << ":" << r.line << ": " << r.error;
  }
  // A dump without its layout.
  std::string dump(const std::string& name) {
    std::ifstream in(saveDir() / name);
    std::stringstream s;
    s << in.rdbuf();
    std::string j = s.str();
    j.erase(std::remove_if(j.begin(), j.end(), [](unsigned char c) { return std::isspace(c); }),
            j.end());
    return j;
  }
  // The first value written under `key`: a number, a string, or a whole array or object.
  static std::string valueOf(const std::string& j, const std::string& key) {
    auto at = j.find("\"" + key + "\":");
    if (at == std::string::npos) return "<missing " + key + ">";
    at += key.size() + 3;
    size_t end = at;
    if (j[at] == '[' || j[at] == '{') {
      int depth = 0;
      do {
        if (j[end] == '[' || j[end] == '{') ++depth;
        if (j[end] == ']' || j[end] == '}') --depth;
        ++end;
      } while (depth > 0 && end < j.size());
    } else {
      while (end < j.size() && j[end] != ',' && j[end] != '}' && j[end] != ']') ++end;
    }
    return j.substr(at, end - at);
  }
  // A step's figures, and the same after a restart (the tax pool may have grown
  // by the seconds of the start).
  void expectStep(const std::string& step, std::initializer_list<std::pair<const char*, const char*>> want) {
    const std::string j = dump(step + ".json"), again = dump(step + "_again.json");
    for (auto [key, value] : want) EXPECT_EQ(valueOf(j, key), value) << step << " " << key;
    for (const char* key : {"goldTotal", "crowns", "maxCrowns", "diamonds", "level", "maxTaxes",
                            "cells", "locks", "unlocks", "textGold", "textCrowns", "textDiamonds"})
      EXPECT_EQ(valueOf(again, key), valueOf(j, key)) << step << " after a restart: " << key;
  }
};

TEST_F(EconomyLoop, TaxesTradesLevelsAndUnlocksHoldAcrossRestarts) {
  boot();
  play("economy_loop_1.txt");
  expectStep("loop_collected", {{"goldTotal", "200000"}, {"taxes", "0"}, {"crowns", "1"},
                                {"textGold", "\"199000\""}, {"PanelGold", "false"}});
  expectStep("loop_town", {{"crowns", "80"}, {"textCrowns", "\"80/80\""}, {"goldCost", "80000"}});
  expectStep("loop_traded", {{"crowns", "0"}, {"diamonds", "80"}, {"goldTotal", "40000"},
                             {"taxes", "20000"}, {"cells", "[]"}, {"textDiamonds", "\"80\""},
                             {"level", "1"}, {"colecting", "false"}});
  expectStep("loop_level", {{"level", "2"}, {"maxCrowns", "120"}, {"diamonds", "0"},
                            {"maxTaxes", "80000"}, {"costLevel", "120"}, {"textCrowns", "\"0/120\""},
                            {"crownsShopText", "\"120\""}, {"costLevelUpText", "\"120\""},
                            {"PanelShop", "false"}, {"PanelGame", "true"}});
  expectStep("loop_second", {{"diamonds", "40"}, {"level", "2"}, {"maxCrowns", "120"},
                             {"crowns", "0"}, {"goldTotal", "40000"}});

  // The draw of the unlock gives the first locked item: wall style 1.
  h().platform.random.force(0);
  play("economy_loop_2.txt");
  expectStep("loop_unlocked", {{"diamonds", "0"}, {"newItemShop", "true"}, {"chestShop", "false"}});
  EXPECT_EQ(valueOf(dump("loop_unlocked.json"), "locks").find("\"U51\""), std::string::npos);
  EXPECT_NE(valueOf(dump("loop_unlocked.json"), "unlocks").find("51"), std::string::npos);
  expectStep("loop_built", {{"crowns", "2"}, {"ButtonWallValue", "51"}});
  EXPECT_NE(dump("loop_built.json").find(R"("X":19,"Y":1,"Z":19,"code":51)"), std::string::npos);
}

}  // namespace
}  // namespace qh::test
