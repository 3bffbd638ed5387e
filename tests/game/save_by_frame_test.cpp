// A frame's saves reach the folder as one commit: the first run's eleven files,
// a tap's grid and gold.
#include <gtest/gtest.h>

#include <set>

#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "save/player_data.hpp"
#include "save/store.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

class SaveByFrame : public GameFixture {
 protected:
  ~SaveByFrame() override { PlayerData::setOnSaved({}); }
  std::vector<unsigned long long> commitFrames;
  void countCommits() {
    PlayerData::setOnSaved([this] { commitFrames.push_back(Engine::current().frameCount()); });
  }
};

TEST_F(SaveByFrame, EachFrameCommitsOnceAndTheFolderHoldsWhatThePlayerSees) {
  countCommits();
  boot();
  ASSERT_EQ(commitFrames, std::vector<unsigned long long>{1}) << "the whole first run is one commit";
  advance(1.1);
  ASSERT_TRUE(pressButton("buttonWall"));
  tapSea(5, 7);
  waitBuild();
  ASSERT_TRUE(tapFace(5, 0, 7, 0, 1, 0));
  waitBuild();
  const std::set<unsigned long long> distinct(commitFrames.begin(), commitFrames.end());
  EXPECT_EQ(distinct.size(), commitFrames.size()) << "a frame committed twice";
  EXPECT_GE(commitFrames.size(), 3u);

  save::Store folder(saveDir(), true);
  EXPECT_EQ(folder.getInt("goldTotal"), admin().economy.goldTotal);
  ByteGrid3 cubes(40, 10, 40);
  folder.loadGrids({&cubes, nullptr, nullptr, nullptr});
  EXPECT_EQ(cubes(5, 0, 7), admin().town.cubesByt(5, 0, 7));
  EXPECT_EQ(cubes(5, 1, 7), admin().town.cubesByt(5, 1, 7));
  EXPECT_NE(cubes(5, 1, 7), 0);
}

}  // namespace
}  // namespace qh::test
