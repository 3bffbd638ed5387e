// The store's operations as the game calls them.
#include "save/player_data.hpp"

#include <sys/stat.h>

#include "save/codec.hpp"
#include "save/store.hpp"
#include "save_test_util.hpp"

namespace qh::savetest {
namespace {

class Store : public PlayerDataTest {};

TEST_F(Store, MissingFileAndMissingKeyReadDifferently) {
  EXPECT_EQ(PlayerData::GetInt("x"), 0);
  EXPECT_EQ(PlayerData::GetDouble("x"), 0.0);
  EXPECT_FALSE(PlayerData::GetBool("x"));
  EXPECT_FALSE(PlayerData::GetString("x"));
  EXPECT_FALSE(PlayerData::HasKeyInt("x"));
  EXPECT_FALSE(PlayerData::HasKeyDouble("x"));
  EXPECT_FALSE(PlayerData::HasKeyString("x"));
  EXPECT_TRUE(dir.names().empty());  // reads create nothing

  PlayerData::SetInt("y", 5);
  PlayerData::SetDouble("y", 5);
  PlayerData::SetBool("y", true);
  PlayerData::SetString("y", "five");
  EXPECT_EQ(PlayerData::GetInt("x"), -1);
  EXPECT_EQ(PlayerData::GetDouble("x"), -1.0);
  EXPECT_FALSE(PlayerData::GetBool("x"));
  EXPECT_FALSE(PlayerData::GetString("x"));
  EXPECT_EQ(PlayerData::GetInt("y"), 5);
  EXPECT_EQ(PlayerData::GetDouble("y"), 5.0);
  EXPECT_TRUE(PlayerData::GetBool("y"));
  EXPECT_EQ(PlayerData::GetString("y"), "five");
  EXPECT_TRUE(PlayerData::HasKeyString("y"));
}

TEST_F(Store, MinusOneCountsAsAbsent) {
  struct Case {
    double stored;
    bool has;
  };
  for (Case c : {Case{-1, false}, Case{0, true}, Case{2.5, true}, Case{-1.5, true}}) {
    PlayerData::SetDouble("t", c.stored);
    EXPECT_EQ(PlayerData::GetDouble("t"), c.stored);
    EXPECT_EQ(PlayerData::HasKeyDouble("t"), c.has) << c.stored;
    if (c.stored == static_cast<int>(c.stored)) {
      PlayerData::SetInt("k", static_cast<int>(c.stored));
      EXPECT_EQ(PlayerData::GetInt("k"), static_cast<int>(c.stored));
      EXPECT_EQ(PlayerData::HasKeyInt("k"), c.has) << c.stored;
    }
  }
}

TEST_F(Store, SettingAKeyTwiceKeepsOneEntryInItsPlace) {
  PlayerData::SetInt("a", 1);
  PlayerData::SetInt("b", 2);
  PlayerData::SetInt("a", 3);
  auto m = save::Store(dir.path()).read<IntMap>(save::kInts);
  ASSERT_TRUE(m.value);
  std::vector<std::pair<std::string, int>> pairs;
  m.value->forEach([&](const std::string& k, int v) { pairs.emplace_back(k, v); });
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, int>>{{"a", 3}, {"b", 2}}));
  EXPECT_EQ(PlayerData::buscarInt("a", *m.value), 3);
  EXPECT_EQ(PlayerData::buscarInt("c", *m.value), -1);
}

TEST_F(Store, KeysAndValuesKeepTheirBytes) {
  const std::string keys[] = {"", "Language", "språk", "键", "with space", std::string("nul\0in", 6)};
  for (const std::string& k : keys) PlayerData::SetString(k, k + "=" + k);
  for (const std::string& k : keys) EXPECT_EQ(PlayerData::GetString(k), k + "=" + k);
  PlayerData::SetString("empty", "");
  EXPECT_EQ(PlayerData::GetString("empty"), "");
  EXPECT_TRUE(PlayerData::HasKeyString("empty"));
}

TEST_F(Store, FamiliesKeepTheirOwnFiles) {
  PlayerData::SetInt("sound", 7);
  PlayerData::SetBool("sound", true);
  EXPECT_EQ(PlayerData::GetInt("sound"), 7);
  EXPECT_TRUE(PlayerData::GetBool("sound"));
  EXPECT_EQ(withoutLog(dir.names()), (std::vector<std::string>{"bools.ply", "ints.ply"}));
}

TEST_F(Store, DeleteAllStartsANewGame) {
  PlayerData::SetInt("game", 1);
  PlayerData::SetBool("sound", true);
  PlayerData::SetDouble("timeRate", 1766448000);
  ASSERT_TRUE(PlayerData::HasKeyInt("game"));
  saves = 0;
  PlayerData::DeleteAll();
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(PlayerData::HasKeyInt("game"));
  EXPECT_EQ(PlayerData::GetInt("game"), -1);  // the file is there, empty
  EXPECT_FALSE(PlayerData::GetBool("sound"));
  EXPECT_FALSE(PlayerData::HasKeyDouble("timeRate"));
  EXPECT_EQ(saveFiles(dir.names()).size(), 11u);
}

TEST_F(Store, GridsAndUnlocksRoundTrip) {
  ByteGrid3 cubes(40, 10, 40), colors(40, 10, 40), specials(40, 10, 40), rotations(40, 10, 40);
  BoolArray unlocks(120), unlocksCl(20), unlocksSp(40);
  SaveArrays arrays{&cubes, &colors, &specials, &rotations, &unlocks, &unlocksCl, &unlocksSp};
  PlayerData::attach(arrays);
  cubes(3, 2, 5) = 101;
  colors(39, 9, 39) = 11;
  rotations(0, 0, 1) = 3;
  unlocks[102] = 1;
  unlocksSp[39] = 1;
  PlayerData::SaveCubes();
  PlayerData::SaveUnlocks();
  EXPECT_EQ(saves, 2);

  ByteGrid3 c2(40, 10, 40), co2(40, 10, 40), s2(40, 10, 40), r2(40, 10, 40);
  BoolArray u2(120), uc2(20), us2(40);
  PlayerData::attach({&c2, &co2, &s2, &r2, &u2, &uc2, &us2});
  PlayerData::GetUnlocks();
  PlayerData::GetCubes();
  EXPECT_EQ(c2.data, cubes.data);
  EXPECT_EQ(c2(3, 2, 5), 101);
  EXPECT_EQ(co2.data, colors.data);
  EXPECT_EQ(r2.data, rotations.data);
  EXPECT_EQ(s2.data, specials.data);
  EXPECT_EQ(u2, unlocks);
  EXPECT_EQ(uc2, unlocksCl);
  EXPECT_EQ(us2, unlocksSp);
}

TEST_F(Store, EachTownFileIsJudgedOnItsOwn) {
  ByteGrid3 cubes(40, 10, 40), colors(40, 10, 40), specials(40, 10, 40), rotations(40, 10, 40);
  BoolArray unlocks(120), unlocksCl(20), unlocksSp(40);
  PlayerData::attach({&cubes, &colors, &specials, &rotations, &unlocks, &unlocksCl, &unlocksSp});
  unlocks[1] = 1;
  cubes(1, 1, 1) = 50;
  colors(1, 1, 1) = 4;
  PlayerData::SaveUnlocks();
  PlayerData::GetCubes();  // no town files yet: the grids stay as they are
  EXPECT_EQ(cubes(1, 1, 1), 50);
  PlayerData::SaveCubes();
  fs::remove(dir / "colors.ply");
  ByteGrid3 c2(40, 10, 40), co2(40, 10, 40), s2(40, 10, 40), r2(40, 10, 40);
  BoolArray u2(120), uc2(20), us2(40);
  PlayerData::attach({&c2, &co2, &s2, &r2, &u2, &uc2, &us2});
  PlayerData::GetUnlocks();
  PlayerData::GetCubes();
  EXPECT_EQ(c2(1, 1, 1), 50);
  EXPECT_EQ(co2(1, 1, 1), 0);
  EXPECT_EQ(u2[1], 1);
}

TEST_F(Store, ArraysOfAnotherSizeAreKeptAsideUnlessReset) {
  ByteGrid3 cubes(40, 10, 40);
  BoolArray unlocks(120);
  SaveArrays arrays;
  arrays.cubesByt = &cubes;
  arrays.unlocks = &unlocks;

  // What a reset writes holds nothing: read as missing and left alone.
  PlayerData::DeleteAll();
  cubes(2, 2, 2) = 9;
  unlocks[3] = 1;
  PlayerData::attach(arrays);
  PlayerData::GetCubes();
  PlayerData::GetUnlocks();
  EXPECT_EQ(cubes(2, 2, 2), 9);
  EXPECT_EQ(unlocks[3], 1);
  EXPECT_EQ(withoutLog(dir.names()).size(), 11u);

  // Any other size is damage: moved aside, the arrays untouched.
  ByteGrid3 odd(40, 10, 39);
  odd(0, 0, 0) = 7;
  BoolArray oddFlags(121, 1);
  save::Store s(dir.path());
  s.write(save::kCubesByt, codec::encode(odd));
  s.write(save::kUnlocks, codec::encodeBools(oddFlags));
  auto oddBytes = readBytes(dir / "cubesByt.ply");
  PlayerData::GetCubes();
  PlayerData::GetUnlocks();
  EXPECT_EQ(cubes(2, 2, 2), 9);
  EXPECT_EQ(unlocks[3], 1);
  EXPECT_EQ(unlocks[4], 0);
  EXPECT_FALSE(fs::exists(dir / "cubesByt.ply"));
  EXPECT_EQ(readBytes(dir / "cubesByt.ply.damaged"), oddBytes);
  EXPECT_TRUE(fs::exists(dir / "unlocks.ply.damaged"));
}

TEST_F(Store, WithoutArraysOrFolderNothingHappens) {
  PlayerData::SaveCubes();
  PlayerData::SaveUnlocks();
  PlayerData::GetCubes();
  PlayerData::GetUnlocks();
  EXPECT_TRUE(dir.names().empty());
  PlayerData::setSaveFolder({});
  PlayerData::SetInt("game", 1);
  PlayerData::DeleteAll();
  EXPECT_EQ(PlayerData::GetInt("game"), 0);
  EXPECT_TRUE(dir.names().empty());
  EXPECT_EQ(saves, 0);
}

TEST_F(Store, OnlyGridsThatAreAttachedAreSaved) {
  ByteGrid3 cubes(40, 10, 40);
  SaveArrays arrays;
  arrays.cubesByt = &cubes;
  PlayerData::attach(arrays);
  PlayerData::SaveCubes();
  PlayerData::SaveUnlocks();
  EXPECT_EQ(withoutLog(dir.names()), std::vector<std::string>{"cubesByt.ply"});
  EXPECT_EQ(saves, 1);
}

TEST_F(Store, AWriteThatFailsKeepsTheOldFileAndIsReported) {
  PlayerData::SetInt("goldTotal", 40000);
  auto before = readBytes(dir / "ints.ply");
  // A folder in the way of the staged file makes the write fail.
  fs::create_directory(dir / "ints.ply.new");
  saves = 0;
  PlayerData::SetInt("goldTotal", 1);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(readBytes(dir / "ints.ply"), before);
  EXPECT_EQ(PlayerData::GetInt("goldTotal"), 40000);

  save::Store s(dir.path());
  s.setInt("goldTotal", 1);
  ASSERT_EQ(s.errors().size(), 1u);
  EXPECT_EQ(s.errors()[0].file, dir / "ints.ply.new");

  fs::remove(dir / "ints.ply.new");
  PlayerData::SetInt("goldTotal", 2);
  EXPECT_EQ(PlayerData::GetInt("goldTotal"), 2);
  EXPECT_FALSE(fs::exists(dir / "ints.ply.new"));
}

// A start that cannot finish the last save tells the player, and saves wait
// for the folder to be mended instead of passing that save by.
TEST_F(Store, ALastSaveTheStartCannotFinishIsTold) {
  PlayerData::SetInt("goldTotal", 40000);
  PlayerData::waitInFolder();
  // A record that a newer game wrote, which this one cannot finish.
  std::vector<uint8_t> log = readBytes(dir / "save.log");
  const uint8_t newer[8] = {'Q', 'H', 'S', 'L', 2, 0, 0, 0};
  std::copy(std::begin(newer), std::end(newer), log.begin());
  writeBytes(dir / "save.log", log);
  PlayerData::setSaveFolder(dir.path());  // the next start
  EXPECT_EQ(PlayerData::GetInt("goldTotal"), 40000);
  EXPECT_EQ(PlayerData::status().noticeKey(), "save.failed");
  saves = 0;
  PlayerData::SetInt("goldTotal", 1);
  PlayerData::waitDurable();
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(PlayerData::status().failing);
}

// A tap changes one or two grids: only their files are written again.
TEST_F(Store, GridFilesWhoseBytesDidNotChangeAreNotWrittenAgain) {
  ByteGrid3 cubes(40, 10, 40), colors(40, 10, 40), specials(40, 10, 40), rotations(40, 10, 40);
  PlayerData::attach(SaveArrays{&cubes, &colors, &specials, &rotations, nullptr, nullptr, nullptr});
  PlayerData::SaveCubes();
  const char* files[] = {"cubesByt.ply", "colors.ply", "specials.ply", "rotations.ply"};
  // Each rewrite is a new file renamed into place: a kept file keeps its inode.
  auto inodes = [&] {
    std::vector<ino_t> out;
    for (const char* f : files) {
      struct stat st {};
      out.push_back(::stat((dir / f).c_str(), &st) == 0 ? st.st_ino : 0);
    }
    return out;
  };
  const auto first = inodes();
  cubes(5, 1, 7) = 56;
  colors(5, 1, 7) = 3;
  saves = 0;
  PlayerData::SaveCubes();
  EXPECT_EQ(saves, 1);
  const auto second = inodes();
  EXPECT_NE(second[0], first[0]);
  EXPECT_NE(second[1], first[1]);
  EXPECT_EQ(second[2], first[2]) << "specials did not change";
  EXPECT_EQ(second[3], first[3]) << "rotations did not change";
  saves = 0;
  PlayerData::SaveCubes();
  EXPECT_EQ(inodes(), second) << "nothing changed: nothing written";
  EXPECT_EQ(saves, 0);
  // A damaged file is written again even when the grid did not change.
  writeBytes(dir / "rotations.ply", {1, 2, 3});
  PlayerData::SaveCubes();
  EXPECT_EQ(readBytes(dir / "rotations.ply"), codec::encode(rotations));
  ByteGrid3 back(40, 10, 40);
  PlayerData::attach(SaveArrays{&back, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  PlayerData::GetCubes();
  EXPECT_EQ(back(5, 1, 7), 56);
}

// The start-up reads each file once: inside the scope a file's later reads are
// served from its first one, and the store's own writes keep that current.
TEST_F(Store, InsideReadOnceEachFileIsReadOnce) {
  PlayerData::SetInt("level", 1);
  IntMap other;
  other.set("level", 7);
  {
    PlayerData::ReadOnce once;
    EXPECT_EQ(PlayerData::GetInt("level"), 1);
    writeBytes(dir / "ints.ply", codec::encode(other));  // behind the store's back
    EXPECT_EQ(PlayerData::GetInt("level"), 1) << "served from the first read";
    saves = 0;
    PlayerData::SetInt("taxes", 5);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(PlayerData::GetInt("taxes"), 5);
    EXPECT_EQ(PlayerData::HasKeyInt("level"), true);
  }
  EXPECT_EQ(PlayerData::GetInt("taxes"), 5) << "what it wrote is on disk";
  EXPECT_EQ(PlayerData::GetInt("level"), 1);
  writeBytes(dir / "ints.ply", codec::encode(other));
  EXPECT_EQ(PlayerData::GetInt("level"), 7) << "outside the scope every read looks at the file";
}

TEST_F(Store, AFolderThatDoesNotExistYetIsCreated) {
  PlayerData::setSaveFolder(dir / "deeper/still");
  PlayerData::SetInt("level", 2);
  EXPECT_EQ(PlayerData::GetInt("level"), 2);
}

}  // namespace
}  // namespace qh::savetest
