// The store against files the reference serializer wrote.
#include <fstream>

#include "save/dump.hpp"
#include "save/player_data.hpp"
#include "save/replay.hpp"
#include "save/store.hpp"
#include "save_test_util.hpp"

namespace qh::savetest {
namespace {

class Fixture : public ::testing::TestWithParam<const char*> {};

TEST_P(Fixture, ReplayWritesTheSameBytes) {
  TempFolder dir;
  save::Store store(dir.path());
  std::ifstream ops(fixtures() / (std::string(GetParam()) + ".ops"));
  ASSERT_TRUE(ops);
  auto err = save::replay(store, ops);
  ASSERT_FALSE(err) << err->line << ": " << err->message;
  ASSERT_TRUE(store.errors().empty());

  fs::path ref = fixtures() / GetParam();
  std::vector<std::string> refNames;
  for (auto& e : fs::directory_iterator(ref)) refNames.push_back(e.path().filename().string());
  std::sort(refNames.begin(), refNames.end());
  EXPECT_EQ(saveFiles(dir.names()), refNames);
  for (const std::string& n : refNames)
    EXPECT_EQ(readBytes(dir.path() / n), readBytes(ref / n)) << n;
}

TEST_P(Fixture, ReadsToTheReferenceContent) {
  fs::path ref = fixtures() / GetParam();
  std::string expected = readText(fixtures() / (std::string(GetParam()) + ".expected.json"));
  EXPECT_EQ(save::dumpFolder(ref), expected);
}

INSTANTIATE_TEST_SUITE_P(Save, Fixture,
                         ::testing::Values("first-run", "played", "growth", "strings", "delete-all"),
                         [](const auto& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// The game's own reads of a reference folder, through the static store.
TEST(FixtureGame, PlayedFolderLoadsIntoTheController) {
  TempFolder dir;
  for (auto& e : fs::directory_iterator(fixtures() / "played"))
    fs::copy_file(e.path(), dir.path() / e.path().filename());
  for (auto& e : fs::directory_iterator(dir.path()))
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write);
  PlayerData::setSaveFolder(dir.path());
  EXPECT_EQ(PlayerData::GetInt("goldTotal"), 120008);
  EXPECT_EQ(PlayerData::GetInt("level"), 2);
  EXPECT_TRUE(PlayerData::HasKeyInt("game"));
  EXPECT_FALSE(PlayerData::GetBool("sound"));
  EXPECT_EQ(PlayerData::GetDouble("timeTaxes"), 1766448021.0);

  ByteGrid3 cubes(40, 10, 40), colors(40, 10, 40), specials(40, 10, 40), rotations(40, 10, 40);
  BoolArray unlocks(120), unlocksCl(20), unlocksSp(40);
  PlayerData::attach({&cubes, &colors, &specials, &rotations, &unlocks, &unlocksCl, &unlocksSp});
  PlayerData::GetUnlocks();
  PlayerData::GetCubes();
  PlayerData::detach();
  PlayerData::setSaveFolder({});
  EXPECT_EQ(cubes(38, 9, 38), 102);
  EXPECT_EQ(colors(38, 9, 38), 11);
  EXPECT_EQ(specials(5, 1, 7), 1);
  EXPECT_EQ(rotations(3, 2, 5), 1);
  EXPECT_EQ(unlocks[57], 1);
  EXPECT_EQ(unlocks[58], 0);
  EXPECT_EQ(unlocksCl[11], 1);
  EXPECT_EQ(unlocksSp[20], 1);
  EXPECT_EQ(dir.names().size(), 10u);  // nothing was taken for damaged
}

}  // namespace
}  // namespace qh::savetest
