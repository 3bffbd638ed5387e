// A save made durable by one record in save.log, its files put in place
// after: a crash at each step of it leaves a folder that the next start turns
// into the last completed save, byte for byte.
#include <sys/stat.h>

#include <functional>

#include "save/commit.hpp"
#include "log_record.hpp"
#include "save_test_util.hpp"

namespace qh::savetest {
namespace {

constexpr size_t kGrid = 16042;

// Save number v: both files filled with v. A large one does not fit the log.
std::vector<save::Staged> saveNumber(uint8_t v, size_t grid = kGrid) {
  return {{"ints.ply", save::share(std::vector<uint8_t>(64, v))},
          {"cubesByt.ply", save::share(std::vector<uint8_t>(grid, v))}};
}

void copyFolder(const fs::path& from, const fs::path& to) {
  for (const auto& e : fs::directory_iterator(from))
    if (e.is_regular_file()) fs::copy(e.path(), to / e.path().filename());
}

void rename(const fs::path& dir, const char* from, const char* to) { fs::rename(dir / from, dir / to); }

// The folder holds save v whole, the save before it as the backups, and
// nothing half done.
void expectSave(const fs::path& dir, uint8_t v, size_t grid = kGrid) {
  EXPECT_EQ(readBytes(dir / "ints.ply"), std::vector<uint8_t>(64, v));
  EXPECT_EQ(readBytes(dir / "cubesByt.ply"), std::vector<uint8_t>(grid, v));
  EXPECT_EQ(readBytes(dir / "ints.ply.bak"), std::vector<uint8_t>(64, v - 1));
  EXPECT_EQ(readBytes(dir / "cubesByt.ply.bak"), std::vector<uint8_t>(kGrid, v - 1));
  EXPECT_EQ(saveFiles(names(dir)), (std::vector<std::string>{"cubesByt.ply", "ints.ply"}));
}

// Saves 0 and 1 completed (1 through the log), save 2 about to be made.
struct Saved {
  Saved() {
    EXPECT_TRUE(save::commitFiles(dir.path(), saveNumber(0), nullptr));
    EXPECT_EQ(save::commitDurably(dir.path(), saveNumber(1), nullptr), save::Commit::Durable);
    EXPECT_TRUE(save::finishCommit(dir.path(), saveNumber(1), nullptr));
    logBefore = readBytes(dir / "save.log");
  }

  // Save 2 up to its commit point: the record written and flushed, its files staged.
  void reachCommitPoint() {
    EXPECT_EQ(save::commitDurably(dir.path(), saveNumber(2), nullptr), save::Commit::Durable);
    logAfter = readBytes(dir / "save.log");
  }

  TempFolder dir;
  std::vector<uint8_t> logBefore, logAfter;
};

class CommitLog : public ::testing::Test, public Saved {};

TEST(CommitLogCrash, AtEveryStepTheStartFindsTheLastCompletedSave) {
  struct Case {
    const char* step;
    bool committed;  // save 2 reached its commit point, then:
    std::function<void(const Saved&, const fs::path&)> crash;  // what the crash left, made of the folder's copy
    uint8_t completed;
  };
  auto torn = [](size_t keepNew) {
    return [keepNew](const Saved& t, const fs::path& crashed) {
      // Sectors of the record reached the disk only in part: the rest is what was there.
      std::vector<uint8_t> log = t.logBefore;
      const size_t from = keepNew ? 0 : 512, to = keepNew ? keepNew : t.logAfter.size();
      std::copy(t.logAfter.begin() + static_cast<std::ptrdiff_t>(from),
                t.logAfter.begin() + static_cast<std::ptrdiff_t>(to), log.begin() + static_cast<std::ptrdiff_t>(from));
      writeBytes(crashed / "save.log", log);
    };
  };
  auto installed = [](std::vector<const char*> files, bool second) {
    return [files, second](const Saved&, const fs::path& crashed) {
      for (size_t i = 0; i < files.size(); ++i) {
        const std::string n = files[i];
        rename(crashed, n.c_str(), (n + ".bak").c_str());
        if (second || i + 1 < files.size()) rename(crashed, (n + ".new").c_str(), n.c_str());
      }
    };
  };
  const std::vector<Case> cases = {
      {"staged, before the record", false,
       [](const Saved&, const fs::path& crashed) {
         writeBytes(crashed / "ints.ply.new", std::vector<uint8_t>(64, 2));
         writeBytes(crashed / "cubesByt.ply.new", std::vector<uint8_t>(kGrid, 2));
       },
       1},
      {"record written, files staged", true, [](const Saved&, const fs::path&) {}, 2},
      {"the first file moved to its backup", true, installed({"ints.ply"}, false), 2},
      {"the first file in place", true, installed({"ints.ply"}, true), 2},
      {"the second file moved to its backup", true, installed({"ints.ply", "cubesByt.ply"}, false), 2},
      {"every file in place, the record not yet cleared", true, installed({"ints.ply", "cubesByt.ply"}, true), 2},
      {"torn record: only its first sector written", true, torn(512), 1},
      {"torn record: all but its last bytes written", true, torn(16000), 1},
      {"torn record: all but its first sector written", true, torn(0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    Saved t;
    if (c.committed) t.reachCommitPoint();
    TempFolder crashed;
    copyFolder(t.dir.path(), crashed.path());
    c.crash(t, crashed.path());
    save::recoverFolder(crashed.path());
    expectSave(crashed.path(), c.completed);
    // The start after it changes nothing more.
    const auto once = readBytes(crashed.path() / "cubesByt.ply.bak");
    save::recoverFolder(crashed.path());
    EXPECT_EQ(readBytes(crashed.path() / "cubesByt.ply.bak"), once);
  }
}

// A save too large for the log takes the journal's way. The record before it
// must never come back over its files, even where the clearing of that record
// never reached the disk.
TEST_F(CommitLog, ARecordNeverRollsBackALaterLargeSave) {
  constexpr size_t kLarge = save::kLogSize + 1;
  reachCommitPoint();
  ASSERT_TRUE(save::finishCommit(dir.path(), saveNumber(2), nullptr));
  writeBytes(dir / "save.log", logAfter);  // the record of save 2 as a crash could bring it back
  const std::vector<save::Staged> large = saveNumber(3, kLarge);

  TempFolder beforeItsPoint, atItsPoint;
  ASSERT_EQ(save::commitDurably(dir.path(), large, nullptr), save::Commit::Durable);
  copyFolder(dir.path(), atItsPoint.path());
  copyFolder(dir.path(), beforeItsPoint.path());
  fs::remove(beforeItsPoint / "save.journal");  // the journal not yet renamed into place
  ASSERT_TRUE(save::finishCommit(dir.path(), large, nullptr));

  save::recoverFolder(beforeItsPoint.path());
  expectSave(beforeItsPoint.path(), 2);
  for (const TempFolder* f : {&atItsPoint, &dir}) {
    SCOPED_TRACE(f->path().string());
    save::recoverFolder(f->path());
    expectSave(f->path(), 3, kLarge);
  }
}

// A durable save whose files were not put in place (its finishing failed) is
// finished before the next save writes its own record over it.
TEST_F(CommitLog, ASaveNotYetInPlaceIsFinishedBeforeTheNext) {
  reachCommitPoint();
  const std::vector<save::Staged> colors = {{"colors.ply", save::share(std::vector<uint8_t>(kGrid, 7))}};
  ASSERT_EQ(save::commitDurably(dir.path(), colors, nullptr), save::Commit::Durable);
  TempFolder crashed;
  copyFolder(dir.path(), crashed.path());
  save::recoverFolder(crashed.path());
  for (const TempFolder* f : {&crashed, &dir}) {
    SCOPED_TRACE(f->path().string());
    if (f == &dir) {
      ASSERT_TRUE(save::finishCommit(dir.path(), colors, nullptr));
    }
    EXPECT_EQ(readBytes(f->path() / "ints.ply"), std::vector<uint8_t>(64, 2));
    EXPECT_EQ(readBytes(f->path() / "cubesByt.ply"), std::vector<uint8_t>(kGrid, 2));
    EXPECT_EQ(readBytes(f->path() / "colors.ply"), std::vector<uint8_t>(kGrid, 7));
  }
}

// A whole record that names something other than a save file is no save: it
// is never followed outside the folder.
TEST_F(CommitLog, ARecordNamingAnotherFileIsIgnored) {
  const std::string name = "../escaped.ply";
  const std::vector<uint8_t> rec = forgedLogRecord(name, std::vector<uint8_t>(64, 9));
  std::vector<uint8_t> log = logBefore;
  std::copy(rec.begin(), rec.end(), log.begin());
  writeBytes(dir / "save.log", log);

  save::recoverFolder(dir.path());
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escaped.ply"));
  expectSave(dir.path(), 1);
  EXPECT_EQ(readBytes(dir / "save.log").at(0), 0) << "no longer read as a record";
}

// A log whose record a newer game wrote may hold the last save: neither a
// start nor a save clears it or the files it stages, and both say they could
// not go on. Once the log reads again, the save it holds is finished.
TEST(CommitLogUnread, TheSaveItMayHoldIsKept) {
  Saved t;
  t.reachCommitPoint();
  std::vector<uint8_t> log = t.logAfter;
  log[4] = 2;
  const uint32_t size = uint32_t{log[8]} | uint32_t{log[9]} << 8 | uint32_t{log[10]} << 16 | uint32_t{log[11]} << 24;
  const uint32_t crc = save::crc32(log.data(), size - 4);
  for (int i = 0; i < 4; ++i) log[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
  writeBytes(t.dir / "save.log", log);
  const auto before = t.dir.names();

  EXPECT_NE(save::recoverFolder(t.dir.path()).failure.code, 0);
  save::CommitFailure failure;
  EXPECT_EQ(save::commitDurably(t.dir.path(), saveNumber(3), &failure), save::Commit::Failed);
  EXPECT_EQ(failure.file, t.dir / "save.log");
  EXPECT_FALSE(save::commitFiles(t.dir.path(), saveNumber(3, save::kLogSize + 1), nullptr));
  EXPECT_EQ(t.dir.names(), before);
  EXPECT_EQ(readBytes(t.dir / "save.log"), log);
  EXPECT_EQ(readBytes(t.dir / "ints.ply.new"), std::vector<uint8_t>(64, 2));
}

// What stands in the log's place and is no plain file of its own was never
// the game's log: it is kept aside by a rename (what a link points to is
// never read or written), the start says so, the folder holds the last save
// the game's own files show, and saves go on through a new log.
TEST(CommitLogUnread, ALogThatIsNoPlainFileIsKeptAside) {
  struct Case {
    const char* log;
    const char* why;
    std::function<void(const fs::path& dir, const fs::path& elsewhere)> plant;
  };
  const std::vector<Case> cases = {
      {"a folder", "a folder", [](const fs::path& dir, const fs::path&) { fs::create_directory(dir / "save.log"); }},
      {"a link", "a symbolic link",
       [](const fs::path& dir, const fs::path& elsewhere) { fs::create_symlink(elsewhere, dir / "save.log"); }},
      {"a hard link", "a file with other names (a hard link)",
       [](const fs::path& dir, const fs::path& elsewhere) { fs::create_hard_link(elsewhere, dir / "save.log"); }},
      {"a named pipe", "a named pipe",
       [](const fs::path& dir, const fs::path&) { ASSERT_EQ(::mkfifo((dir / "save.log").c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    Saved t;
    t.reachCommitPoint();
    TempFolder outside;
    const fs::path elsewhere = outside / "elsewhere";
    writeBytes(elsewhere, t.logAfter);  // the record, where the link leads
    fs::remove(t.dir / "save.log");
    c.plant(t.dir.path(), elsewhere);

    const save::Recovery r = save::recoverFolder(t.dir.path());
    EXPECT_EQ(r.failure.code, 0) << r.failure.what;
    ASSERT_EQ(r.setAside.size(), 1u);
    EXPECT_EQ(r.setAside[0].name, "save.log");
    EXPECT_EQ(r.setAside[0].keptAs, t.dir / "save.log.damaged");
    EXPECT_EQ(r.setAside[0].why, c.why);
    EXPECT_EQ(readBytes(t.dir / "ints.ply"), std::vector<uint8_t>(64, 1));
    EXPECT_EQ(readBytes(t.dir / "cubesByt.ply"), std::vector<uint8_t>(kGrid, 1));
    EXPECT_FALSE(fs::exists(t.dir / "ints.ply.new"));

    EXPECT_EQ(save::commitDurably(t.dir.path(), saveNumber(3), nullptr), save::Commit::Durable);
    EXPECT_TRUE(save::finishCommit(t.dir.path(), saveNumber(3), nullptr));
    EXPECT_EQ(readBytes(t.dir / "ints.ply"), std::vector<uint8_t>(64, 3));
    EXPECT_EQ(fs::symlink_status(t.dir / "save.log").type(), fs::file_type::regular);
    EXPECT_EQ(fs::hard_link_count(t.dir / "save.log"), 1u);
    EXPECT_EQ(readBytes(elsewhere), t.logAfter) << "never written through";
  }
}

// A journaled save the start cannot finish keeps its journal and staged
// files, so a later start still can.
TEST_F(CommitLog, AJournalNotRolledForwardKeepsItsFiles) {
  constexpr size_t kLarge = save::kLogSize + 1;
  reachCommitPoint();
  ASSERT_TRUE(save::finishCommit(dir.path(), saveNumber(2), nullptr));
  ASSERT_EQ(save::commitDurably(dir.path(), saveNumber(3, kLarge), nullptr), save::Commit::Durable);
  // Something in the way of the backup: the file cannot move aside.
  fs::remove(dir / "cubesByt.ply.bak");
  fs::create_directories(dir / "cubesByt.ply.bak" / "in the way");

  const save::Recovery r = save::recoverFolder(dir.path());
  EXPECT_NE(r.failure.code, 0);
  EXPECT_TRUE(fs::exists(dir / "save.journal"));
  EXPECT_EQ(readBytes(dir / "cubesByt.ply.new"), std::vector<uint8_t>(kLarge, 3));

  fs::remove_all(dir / "cubesByt.ply.bak");
  EXPECT_EQ(save::recoverFolder(dir.path()).failure.code, 0);
  EXPECT_EQ(readBytes(dir / "ints.ply"), std::vector<uint8_t>(64, 3));
  EXPECT_EQ(readBytes(dir / "cubesByt.ply"), std::vector<uint8_t>(kLarge, 3));
}

}  // namespace
}  // namespace qh::savetest
