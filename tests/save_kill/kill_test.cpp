// The game killed with SIGKILL at every write, fsync and rename of its save
// folder during a building session that starts with the first run, then
// started again: the folder holds exactly the last completed save, every file
// reads (in the reference serializer too), no leftover stays, and the town the
// game rebuilds is that save's town.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "save/game_runs.hpp"
#include "save/player_data.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qh::gamerun;

constexpr int kChunks = 4;  // separate tests, so ctest runs them side by side

// One uninterrupted session: every call it makes and a copy of each completed save.
struct Reference {
  fs::path root;
  int calls = 0;
  std::vector<std::string> tally;  // each call, as the shim names it
  std::vector<int> commitPoints;   // call numbers of each save's commit point, in order
  std::vector<std::string> saves;  // dump of the folder after 0, 1, 2, ... saves
};

const std::vector<std::string> preload(const fs::path& dir) {
  return {std::string("LD_PRELOAD=") + QH_KILL_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0",
          "QH_KILL_DIR=" + dir.string()};
}

fs::path tempRoot(const std::string& name) {
  static std::atomic<int> n{0};
  fs::path p = fs::temp_directory_path() /
               ("qh-kill-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + "-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

const Reference& reference() {
  static const Reference ref = [] {
    Reference r;
    r.root = tempRoot("reference");
    static const struct Sweep {
      fs::path root;
      ~Sweep() {
        std::error_code ec;
        fs::remove_all(root, ec);
      }
    } sweep{r.root};
    const fs::path save = r.root / "save";
    auto env = preload(save);
    env.push_back("QH_KILL_TALLY=" + (r.root / "tally").string());
    env.push_back("QH_KILL_SNAPS=" + (r.root / "snaps").string());
    fs::create_directories(r.root / "snaps");
    const Ran g = run({QH_GAME, "--headless", "--save-dir", save.string(), "--script", QH_SESSION}, env, r.root);
    EXPECT_EQ(g.status, 0) << g.out;
    std::istringstream tally(fileText(r.root / "tally"));
    for (std::string line; std::getline(tally, line);) ++r.calls, r.tally.push_back(line);
    for (const auto& e : fs::directory_iterator(r.root / "snaps"))
      r.commitPoints.push_back(std::stoi(e.path().filename().string()));
    std::sort(r.commitPoints.begin(), r.commitPoints.end());
    fs::create_directories(r.root / "snaps" / "0");
    r.saves.push_back(dump(r.root / "snaps" / "0"));
    for (int point : r.commitPoints) r.saves.push_back(dump(r.root / "snaps" / std::to_string(point)));
    return r;
  }();
  return ref;
}

// After a kill: the start's own recovery (run by the inspector, as an edit
// would run it) leaves the folder holding one completed save, and a restarted
// game rebuilds that save's town with no notice and no leftover. Returns the
// folder's dump.
std::string recoveredAndRestarted(const fs::path& point, const fs::path& save, const fs::path& check) {
  const Ran held = run({QH_SAVE_TOOL, "has-int", save.string(), "game"}, {}, point);
  EXPECT_EQ(held.status, 0) << held.out;
  const std::string folder = dump(save);
  const Ran again = run({QH_GAME, "--headless", "--save-dir", save.string(), "--script", check.string()}, {}, point);
  EXPECT_EQ(again.status, 0) << again.out;
  for (const auto& e : fs::directory_iterator(save)) {
    const std::string n = e.path().filename().string();
    EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
    EXPECT_EQ(n.find(".new"), std::string::npos) << n;
    EXPECT_EQ(n.find(".damaged"), std::string::npos) << n;
    EXPECT_NE(n, "save.journal");
  }
  const std::string state = stateText(point / "state.json");
  EXPECT_EQ(rebuiltTown(state), savedTown(folder));
  EXPECT_NE(state.find("\"notice\":null"), std::string::npos) << "a kill is no damage";
  const std::string after = dump(save);
  EXPECT_EQ(after.find("damaged"), std::string::npos) << after;
  return folder;
}

// A record counts only once it is on the disk: its flush is the very next
// call, before the save can be told. A save that passes by the log flushes
// the record's clearing before its first write, or a start could roll that
// record forward over it.
TEST(KillTally, EachRecordIsFlushedBeforeTheSaveGoesOn) {
  const Reference& ref = reference();
  int records = 0;
  bool clearedUnflushed = false;
  for (size_t i = 0; i < ref.tally.size(); ++i) {
    const std::string& call = ref.tally[i];
    if (call == "pwrite record") {
      ++records;
      ASSERT_LT(i + 1, ref.tally.size());
      EXPECT_EQ(ref.tally[i + 1], "fdatasync save.log") << "after call " << i + 1;
      clearedUnflushed = false;
    } else if (call == "pwrite save.log") {
      clearedUnflushed = true;
    } else if (call == "fdatasync save.log") {
      clearedUnflushed = false;
    } else if (clearedUnflushed && call.rfind("rename ", 0) == 0 && call.find("save.journal") != std::string::npos) {
      ADD_FAILURE() << "a journal renamed in over an unflushed record's clearing, call " << i + 1;
    }
  }
  EXPECT_GE(records, 10);
}

class KilledSession : public ::testing::TestWithParam<int> {};

TEST_P(KilledSession, RestartsFromTheLastCompletedSave) {
  const Reference& ref = reference();
  ASSERT_GE(ref.calls, 200) << "the session should offer at least 200 kill points";
  ASSERT_GE(ref.commitPoints.size(), 15u);
  const fs::path root = tempRoot("chunk" + std::to_string(GetParam()));
  { std::ofstream(root / "check.txt") << "dump state.json\n"; }
  std::vector<std::string> folders;

  for (int at = 1 + GetParam(); at <= ref.calls; at += kChunks) {
    SCOPED_TRACE("killed at call " + std::to_string(at));
    const fs::path point = root / std::to_string(at), save = point / "save";
    fs::create_directories(point);
    auto env = preload(save);
    env.push_back("QH_KILL_AT=" + std::to_string(at));
    const Ran killed =
        run({QH_GAME, "--headless", "--save-dir", save.string(), "--script", QH_SESSION}, env, point);
    ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL) << killed.out;

    size_t done = 0;
    while (done < ref.commitPoints.size() && ref.commitPoints[done] < at) ++done;
    EXPECT_EQ(recoveredAndRestarted(point, save, root / "check.txt"), ref.saves[done])
        << "after " << done << " completed saves";
    folders.push_back(save.string());
    if (::testing::Test::HasFatalFailure()) break;
  }

#if defined(QH_MONO) && defined(QH_INTEROP_EXE)
  // The reference serializer reads every folder as the game's reader does.
  std::vector<std::string> args = {QH_MONO, QH_INTEROP_EXE, "dump-each"};
  args.insert(args.end(), folders.begin(), folders.end());
  const Ran mono = run(args, {}, root);
  ASSERT_EQ(mono.status, 0) << mono.out;
  std::istringstream lines(mono.out);
  size_t i = 0;
  for (std::string line; std::getline(lines, line); ++i) {
    ASSERT_LT(i, folders.size());
    EXPECT_EQ(line + "\n", dump(folders[i])) << folders[i];
  }
  EXPECT_EQ(i, folders.size());
#else
  std::printf("mono not found: the reference serializer's reading is not checked\n");
#endif
  if (!::testing::Test::HasFailure()) fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KilledSession, ::testing::Range(0, kChunks));

// The same session with the game playing on while the writer's thread syncs
// (as in the window), killed at every sixth call: where the kill falls now
// depends on the threads, and saves still waiting are merged, but the folder
// must still hold one of the session's completed saves.
class KilledWritingBehind : public ::testing::TestWithParam<int> {};

TEST_P(KilledWritingBehind, RestartsFromACompletedSave) {
  const Reference& ref = reference();
  const std::set<std::string> completed(ref.saves.begin(), ref.saves.end());
  const fs::path root = tempRoot("behind" + std::to_string(GetParam()));
  { std::ofstream(root / "check.txt") << "dump state.json\n"; }
  for (int at = 1 + 3 * GetParam(); at <= ref.calls; at += 6) {
    SCOPED_TRACE("killed at call " + std::to_string(at));
    const fs::path point = root / std::to_string(at), save = point / "save";
    fs::create_directories(point);
    auto env = preload(save);
    env.push_back("QH_KILL_AT=" + std::to_string(at));
    const Ran killed = run({QH_GAME, "--headless", "--write-behind", "--save-dir", save.string(), "--script",
                            QH_SESSION}, env, point);
    // Merged saves make fewer calls: a session may end before the kill point.
    const bool ended = WIFEXITED(killed.status) && WEXITSTATUS(killed.status) == 0;
    ASSERT_TRUE(ended || (WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL)) << killed.out;
    const std::string folder = recoveredAndRestarted(point, save, root / "check.txt");
    EXPECT_TRUE(completed.count(folder)) << "not a completed save:\n" << folder;
    // The game said its town was saved (its last dump waited for that): the
    // kill came later, so the folder holds that save or a newer one.
    if (fs::exists(point / "told.json")) {
      const std::string told = stateText(point / "told.json");
      const auto town = rebuiltTown(told);
      size_t first = 0, got = 0;
      while (first < ref.saves.size() && savedTown(ref.saves[first]) != town) ++first;
      for (size_t i = 0; i < ref.saves.size(); ++i)
        if (ref.saves[i] == folder) got = i;
      ASSERT_LT(first, ref.saves.size()) << "the told town is none of the session's saves";
      EXPECT_GE(got, first) << "a save told as made was lost in the kill";
    }
    if (ended) {
      EXPECT_EQ(folder, ref.saves.back());
    }
    if (::testing::Test::HasFatalFailure()) break;
  }
  if (!::testing::Test::HasFailure()) fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KilledWritingBehind, ::testing::Range(0, 2));

// A returning player's town of 45 decks, ready to trade.
void saveTradeTown(const fs::path& folder) {
  qh::ByteGrid3 cubesByt{40, 10, 40}, colors{40, 10, 40}, specials{40, 10, 40}, rotations{40, 10, 40};
  for (int i = 0; i < 45; ++i) cubesByt(1 + i % 38, 0, 38 - i / 38) = 50;
  qh::PlayerData::setSaveFolder(folder);
  qh::PlayerData::attach(qh::SaveArrays{&cubesByt, &colors, &specials, &rotations});
  qh::PlayerData::SaveCubes();
  qh::PlayerData::SetInt("game", 2);
  qh::PlayerData::SetInt("goldTotal", 100000);
  // Rated a moment ago: no prompt in the way.
  qh::PlayerData::SetDouble("timeRate", 1767225600.0);
  qh::PlayerData::detach();
  qh::PlayerData::setSaveFolder({});
}

// The album entries of a state dump, and whether the rebuilt town is empty.
size_t albumEntries(const std::string& state) {
  const auto from = state.find("\"album\":["), to = state.find("]", from);
  size_t n = 0;
  for (size_t p = state.find("\"code\":", from); p < to; p = state.find("\"code\":", p + 1)) ++n;
  return n;
}

// The game killed at every call of a trade: after the restart the album holds
// the traded town whole, picture and all, exactly when the town was cleared
// by the same save, and nothing of it otherwise.
TEST(KilledTrade, TheAlbumEntryComesWholeWithItsTradeOrNotAtAll) {
  const fs::path root = tempRoot("trade");
  { std::ofstream(root / "check.txt") << "dump state.json\n"; }
  const fs::path refSave = root / "reference" / "save";
  saveTradeTown(refSave);
  auto env = preload(refSave);
  env.push_back("QH_KILL_TALLY=" + (root / "tally").string());
  const Ran g = run({QH_GAME, "--headless", "--save-dir", refSave.string(), "--script", QH_TRADE_SESSION}, env,
                    refSave.parent_path());
  ASSERT_EQ(g.status, 0) << g.out;
  const std::string told = stateText(refSave.parent_path() / "told.json");
  ASSERT_EQ(albumEntries(told), 1u) << "the trade keeps its town";
  int calls = 0;
  {
    std::istringstream tally(fileText(root / "tally"));
    for (std::string line; std::getline(tally, line);) ++calls;
  }
  ASSERT_GE(calls, 20);
  int traded = 0;
  for (int at = 1; at <= calls; ++at) {
    SCOPED_TRACE("killed at call " + std::to_string(at));
    const fs::path point = root / std::to_string(at), save = point / "save";
    saveTradeTown(save);
    auto killEnv = preload(save);
    killEnv.push_back("QH_KILL_AT=" + std::to_string(at));
    const Ran killed =
        run({QH_GAME, "--headless", "--save-dir", save.string(), "--script", QH_TRADE_SESSION}, killEnv, point);
    ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL) << killed.out;
    const Ran again = run({QH_GAME, "--headless", "--save-dir", save.string(), "--script",
                           (root / "check.txt").string()}, {}, point);
    ASSERT_EQ(again.status, 0) << again.out;
    const std::string state = stateText(point / "state.json");
    const size_t entries = albumEntries(state);
    const bool cleared = rebuiltTown(state).empty();
    EXPECT_EQ(entries, cleared ? 1u : 0u) << "the album and the trade are one save";
    EXPECT_NE(state.find("\"albumDamaged\":[]"), std::string::npos) << "no half-written entry";
    if (entries) {
      EXPECT_NE(state.find("\"picture\":true"), std::string::npos) << "its picture with it";
    }
    traded += cleared;
    if (::testing::Test::HasFatalFailure()) break;
  }
  EXPECT_GT(traded, 0);
  EXPECT_LT(traded, calls);
  if (!::testing::Test::HasFailure()) fs::remove_all(root);
}

}  // namespace
