// Saves written on the writer's thread: the order kept, a save still waiting
// merged into the next, nothing told as saved before it is in the folder, and
// a failed commit told and made again.
#include "save/writer.hpp"

#include "save/codec.hpp"
#include "save/player_data.hpp"
#include "save/store.hpp"
#include "save_test_util.hpp"

namespace qh::savetest {
namespace {

std::vector<save::Staged> one(const char* name, uint8_t value) {
  return {{name, save::share(std::vector<uint8_t>(64, value))}};
}

TEST(Writer, CommitsInOrderAndMergesWhatWaits) {
  TempFolder dir;
  save::Writer w(true);
  // Many saves of two files at once: each later one is newer, so whatever the
  // writer merged, the folder ends with the last bytes of each.
  for (uint8_t n = 1; n <= 60; ++n) {
    auto files = one("ints.ply", n);
    if (n % 3 == 0) files.push_back({"cubesByt.ply", save::share(std::vector<uint8_t>(32, n))});
    w.submit(dir.path(), std::move(files), n);
  }
  w.wait();
  EXPECT_EQ(readBytes(dir / "ints.ply"), std::vector<uint8_t>(64, 60));
  EXPECT_EQ(readBytes(dir / "cubesByt.ply"), std::vector<uint8_t>(32, 60));
  const auto done = w.takeOutcomes();
  ASSERT_FALSE(done.empty());
  // Each commit is told durable, then settled once its files are in place (a
  // save of one file both at once), and the next commit only after that.
  size_t durable = 0;
  uint64_t last = 0;
  bool owed = false;  // a durable save whose files are not in place yet
  for (const auto& o : done) {
    EXPECT_TRUE(o.ok);
    if (o.durable) {
      EXPECT_FALSE(owed) << "a commit began before the last one's files were in place";
      EXPECT_GT(o.generation, last) << "outcomes come in the order of the saves";
      ++durable;
    } else {
      EXPECT_TRUE(owed && o.generation == last) << "settled without being durable first";
    }
    owed = !o.settled;
    last = o.generation;
  }
  EXPECT_FALSE(owed);
  EXPECT_EQ(durable, w.commits());
  EXPECT_EQ(last, 60u);
  EXPECT_EQ(saveFiles(names(dir.path())).size(), 2u) << "no staged file or journal left";
}

TEST(Writer, AFailedCommitIsToldWithItsFile) {
  TempFolder dir;
  fs::create_directory(dir / "ints.ply.new");
  for (bool threaded : {true, false}) {
    save::Writer w(threaded);
    w.submit(dir.path(), one("ints.ply", 1), 1);
    w.wait();
    const auto done = w.takeOutcomes();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].ok);
    EXPECT_EQ(done[0].failure.file, dir / "ints.ply.new");
    EXPECT_EQ(done[0].files, std::vector<std::string>{"ints.ply"});
    EXPECT_FALSE(fs::exists(dir / "ints.ply"));
  }
}

// A save told durable at its commit point, before its files are in place: a
// start after a crash right there rolls it forward, and finishing it instead
// leaves the same folder.
TEST(Commit, ADurableSaveIsWhatTheNextStartFinds) {
  TempFolder dir;
  ASSERT_TRUE(save::commitFiles(dir.path(), {one("ints.ply", 1)[0], one("colors.ply", 1)[0]}, nullptr));
  const std::vector<save::Staged> next = {one("ints.ply", 2)[0], one("colors.ply", 2)[0]};
  ASSERT_EQ(save::commitDurably(dir.path(), next, nullptr), save::Commit::Durable);
  TempFolder crashed;
  for (const auto& n : dir.names()) fs::copy(dir.path() / n, crashed.path() / n);
  EXPECT_TRUE(save::recoverFolder(crashed.path()).rolledForward);
  ASSERT_TRUE(save::finishCommit(dir.path(), next, nullptr));
  for (const TempFolder* f : {&crashed, &dir}) {
    SCOPED_TRACE(f->path().string());
    EXPECT_EQ(withoutLog(f->names()), (std::vector<std::string>{"colors.ply", "colors.ply.bak", "ints.ply", "ints.ply.bak"}));
    for (const char* n : {"ints.ply", "colors.ply"}) {
      EXPECT_EQ(readBytes(f->path() / n), std::vector<uint8_t>(64, 2));
      EXPECT_EQ(readBytes(f->path() / (std::string(n) + ".bak")), std::vector<uint8_t>(64, 1));
    }
  }
}

// The game's way: a frame's saves wait in memory until the frame ends, then
// reach the folder as one commit off the game's thread.
class ByFrame : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    PlayerData::attach(SaveArrays{&cubes, &colors, &specials, &rotations, nullptr, nullptr, nullptr});
    PlayerData::saveByFrame(false);
  }
  ByteGrid3 cubes{40, 10, 40}, colors{40, 10, 40}, specials{40, 10, 40}, rotations{40, 10, 40};
};

TEST_F(ByFrame, AFramesSavesAreOneCommitToldOnceDurable) {
  PlayerData::SetInt("goldTotal", 40000);
  PlayerData::SetInt("level", 2);
  cubes(3, 0, 4) = 50;
  PlayerData::SaveCubes();
  // Read back from what was handed over; the folder has nothing yet.
  EXPECT_EQ(PlayerData::GetInt("goldTotal"), 40000);
  EXPECT_EQ(PlayerData::GetInt("level"), 2);
  EXPECT_TRUE(dir.names().empty());
  EXPECT_EQ(saves, 0);

  PlayerData::endFrame();
  PlayerData::waitDurable();
  EXPECT_EQ(saves, 1) << "one commit for the whole frame";
  EXPECT_FALSE(PlayerData::status().failing);
  EXPECT_EQ(PlayerData::GetInt("goldTotal"), 40000) << "read from the bytes until they are in place";
  PlayerData::waitInFolder();
  EXPECT_EQ(saves, 1) << "told once, when durable";
  save::Store s(dir.path(), true);
  EXPECT_EQ(s.getInt("goldTotal"), 40000);
  EXPECT_EQ(s.getInt("level"), 2);
  ByteGrid3 read(40, 10, 40);
  s.loadGrids({&read, nullptr, nullptr, nullptr});
  EXPECT_EQ(read(3, 0, 4), 50);
  // The same bytes as a save made at once, file for file.
  EXPECT_EQ(readBytes(dir / "cubesByt.ply"), codec::encode(cubes));
  EXPECT_EQ(saveFiles(dir.names()).size(), 5u);
}

TEST_F(ByFrame, AFailedCommitIsToldThenMadeAgainWithTheNewestValue) {
  PlayerData::SetInt("goldTotal", 1);
  PlayerData::endFrame();
  PlayerData::waitInFolder();  // told before its files are in place: the folder is read next
  const auto before = readBytes(dir / "ints.ply");
  saves = 0;

  fs::create_directory(dir / "ints.ply.new");  // in the way of the staged file
  PlayerData::SetInt("goldTotal", 2);
  PlayerData::SetInt("level", 3);
  EXPECT_FALSE(PlayerData::status().failing) << "not told before the writer has tried";
  PlayerData::endFrame();
  PlayerData::waitDurable();
  EXPECT_TRUE(PlayerData::status().failing);
  EXPECT_EQ(PlayerData::status().failFile, "ints.ply.new");
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(readBytes(dir / "ints.ply"), before);
  EXPECT_EQ(PlayerData::GetInt("goldTotal"), 1) << "reads see the folder again";

  // The notice never goes while the retry is only handed over: each time it
  // changes, the folder already holds what it says, as a start after a crash
  // right then would find it.
  std::vector<std::pair<bool, int>> told;  // failing, and the gold in the folder then
  PlayerData::setOnNotice([&] {
    // The log first: while it holds the save, the files may be mid-rename.
    TempFolder crashed;
    std::error_code ec;
    fs::copy(dir / "save.log", crashed / "save.log", ec);
    for (const auto& n : dir.names())
      if (n != "save.log" && fs::is_regular_file(dir.path() / n, ec)) fs::copy(dir.path() / n, crashed.path() / n, ec);
    save::recoverFolder(crashed.path());
    told.push_back({PlayerData::status().failing, save::Store(crashed.path(), true).getInt("goldTotal")});
  });
  PlayerData::retrySaves();  // fails again
  PlayerData::waitDurable();
  EXPECT_TRUE(PlayerData::status().failing);
  EXPECT_TRUE(told.empty()) << "the notice went and came back";

  fs::remove(dir / "ints.ply.new");
  PlayerData::SetInt("goldTotal", 5);  // the next change tries the failed ones first
  PlayerData::endFrame();
  PlayerData::waitDurable();
  PlayerData::setOnNotice({});
  EXPECT_FALSE(PlayerData::status().failing);
  PlayerData::waitInFolder();
  EXPECT_EQ(told, (std::vector<std::pair<bool, int>>{{false, 5}}));
  EXPECT_EQ(saves, 1);
  save::Store s(dir.path(), true);
  EXPECT_EQ(s.getInt("goldTotal"), 5);
  EXPECT_EQ(s.getInt("level"), 3);
}

// The start reads each file once; a grid read back from a save that then
// failed must not count as already in the folder when the save is made again.
TEST_F(ByFrame, AGridSaveThatFailedInsideReadOnceIsWrittenOnItsRetry) {
  PlayerData::SaveCubes();
  PlayerData::endFrame();
  PlayerData::waitInFolder();
  PlayerData::ReadOnce once;
  cubes(3, 0, 4) = 50;
  fs::create_directory(dir / "cubesByt.ply.new");  // in the way of the staged file
  PlayerData::SaveCubes();
  ByteGrid3 back(40, 10, 40);
  PlayerData::attach(SaveArrays{&back, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  PlayerData::GetCubes();  // served from the handed bytes
  EXPECT_EQ(back(3, 0, 4), 50);
  PlayerData::attach(SaveArrays{&cubes, &colors, &specials, &rotations, nullptr, nullptr, nullptr});
  PlayerData::endFrame();
  PlayerData::waitDurable();
  ASSERT_TRUE(PlayerData::status().failing);

  fs::remove(dir / "cubesByt.ply.new");
  PlayerData::retrySaves();
  PlayerData::endFrame();
  PlayerData::waitInFolder();
  EXPECT_FALSE(PlayerData::status().failing);
  EXPECT_EQ(readBytes(dir / "cubesByt.ply"), codec::encode(cubes));
}

TEST_F(ByFrame, ANewFolderWaitsForTheOldOnesSaves) {
  TempFolder other;
  for (int n = 0; n < 20; ++n) {
    PlayerData::SetInt("goldTotal", n);
    PlayerData::endFrame();
  }
  PlayerData::setSaveFolder(other.path());
  save::Store s(dir.path(), true);
  EXPECT_EQ(s.getInt("goldTotal"), 19);
  EXPECT_EQ(saveFiles(dir.names()), std::vector<std::string>{"ints.ply"});
  EXPECT_TRUE(other.names().empty());
}

}  // namespace
}  // namespace qh::savetest
