// A save folder is not always the game's own making: a town copied from
// another machine or unpacked from a friend's archive can carry links, hard
// links and named pipes. Planted in a built town's folder, none of them may
// change a file outside it, hold up the start, or cost the town without a
// word, in the game or in quayholm-save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>

#include "save/codec.hpp"
#include "save/commit.hpp"
#include "save/game_runs.hpp"
#include "save/log_record.hpp"
#include "save/store.hpp"

namespace {

namespace fs = std::filesystem;
using namespace qh;
using namespace qh::gamerun;

// Far beyond a start under the sanitizers; only a hang reaches it.
constexpr std::chrono::seconds kWatchdog{90};

fs::path tempRoot(const std::string& name) {
  static std::atomic<int> n{0};
  fs::path p = fs::temp_directory_path() /
               ("qh-planted-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + "-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// Every file under a folder, by its name there, with its bytes.
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = fileText(e.path());
  return out;
}

// A town of two decks, past its first run, saved through the commit log.
struct Built {
  fs::path root, save;
  std::string folder;  // the inspector's dump of it
  std::set<Cell> town;
};

const Built& built() {
  static const Built b = [] {
    Built b;
    b.root = tempRoot("built");
    b.save = b.root / "save";
    // A tap with the select tool collects a tax tick: the progress is saved
    // once more, so its backup is past the first run too.
    std::ofstream(b.root / "build.txt") << "wait 1.1\npress buttonWall\nsea 19 19\nwait 2.1\nsea 20 19\nwait 2.1\n"
                                           "press buttonSelect\ntap 19 0 19 0 1 0\nwait 0.5\n";
    const Ran g = run({QH_GAME, "--headless", "--save-dir", b.save.string(), "--script", "build.txt"}, {}, b.root,
                      kWatchdog);
    EXPECT_EQ(g.status, 0) << g.out;
    b.folder = dump(b.save);
    b.town = savedTown(b.folder);
    return b;
  }();
  return b;
}

struct Sweep {
  ~Sweep() {
    std::error_code ec;
    fs::remove_all(built().root, ec);
  }
};

constexpr int kForgedDiamonds = 77;

// Where a thing is planted: the name in the folder, and what the game and the
// inspector must say of it on stderr ("ints.ply is a symbolic link", ...)
// and in the banner (the dump's notice lists it as kept aside).
enum class Told { Nothing, OnStderr, InTheBanner };

struct Place {
  const char* name;
  Told told;
};

enum class Thing { Link, HardLink, Pipe, Folder, ForgedRecord };

struct Planted {
  Thing thing;
  Place place;
};

// What stands outside the folder, where a link leads: a copy of the file the
// place held (a save file that reads well, the log, the lock), or a line.
void plant(const Planted& p, const fs::path& save, const fs::path& outside) {
  const fs::path at = save / p.place.name, target = outside / p.place.name;
  if (!fs::exists(target)) {
    if (fs::is_regular_file(at))
      fs::copy_file(at, target);
    else
      std::ofstream(target) << "precious\n";
  }
  fs::remove(at);
  switch (p.thing) {
    case Thing::Link: fs::create_symlink(target, at); break;
    case Thing::HardLink: fs::create_hard_link(target, at); break;
    case Thing::Pipe: ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); break;
    case Thing::Folder:
      fs::create_directory(at);
      std::ofstream(at / "inside") << "x";
      break;
    case Thing::ForgedRecord: {
      // Anyone can write a whole record: its check is a plain CRC-32. Beside
      // it, the file it stages is a link outside.
      save::Store store(save, true);
      IntMap ints = *store.read<IntMap>(save::kInts).value;
      ints.set("diamonds", kForgedDiamonds);
      const std::vector<uint8_t> rec = forgedLogRecord(save::kInts, codec::encode(ints));
      std::fstream log(save / save::kLog, std::ios::binary | std::ios::in | std::ios::out);
      log.write(reinterpret_cast<const char*>(rec.data()), static_cast<std::streamsize>(rec.size()));
      fs::create_symlink(target, at);
      break;
    }
  }
}

const char* thingName(Thing t) {
  switch (t) {
    case Thing::Link: return "a link";
    case Thing::HardLink: return "a hard link";
    case Thing::Pipe: return "a named pipe";
    case Thing::Folder: return "a folder";
    case Thing::ForgedRecord: return "a forged record";
  }
  return "";
}

std::vector<Planted> table() {
  // The lock and the probe hold nothing of the player's: a lock kept aside is
  // told on stderr, a probe is simply made again. A staged file that is no
  // plain file is no save's, and goes; a backup is only read when needed.
  const Place places[] = {
      {".quayholm.lock", Told::OnStderr}, {"ints.ply", Told::InTheBanner}, {"ints.ply.new", Told::Nothing},
      {"ints.ply.bak", Told::Nothing},    {"save.journal", Told::InTheBanner}, {"save.log", Told::InTheBanner},
      {".write-check", Told::Nothing},
  };
  std::vector<Planted> cases;
  for (Thing t : {Thing::Link, Thing::HardLink, Thing::Pipe})
    for (const Place& p : places) cases.push_back({t, p});
  cases.push_back({Thing::Folder, {"ints.ply.new", Told::InTheBanner}});
  cases.push_back({Thing::ForgedRecord, {"ints.ply.new", Told::Nothing}});
  return cases;
}

// The notice of a state dump, for a failure's message.
std::string noticeIn(const std::string& state) {
  const auto at = state.find("\"notice\":");
  return at == std::string::npos ? "no state dump" : state.substr(at, 300);
}

// The files the game writes in place or reads as its own: plain, with no other name.
void expectPlainFiles(const fs::path& save) {
  std::vector<std::string> own = save::saveFileNames();
  own.insert(own.end(), {save::kLog, ".quayholm.lock"});
  for (const std::string& n : own) {
    struct stat st {};
    if (::lstat((save / n).c_str(), &st) != 0) continue;
    EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_nlink == 1) << n;
  }
}

TEST(PlantedInTheSaveFolder, NothingOutsideChangesAndTheTownIsKeptOrTold) {
  const Built& b = built();
  static const Sweep sweep;
  ASSERT_EQ(b.town.size(), 2u) << b.folder;
  ASSERT_TRUE(fs::exists(b.save / "ints.ply.bak") && fs::exists(b.save / save::kLog));
  const auto at = b.folder.find("\"diamonds\":");
  ASSERT_NE(at, std::string::npos) << b.folder;
  const std::string diamonds = std::to_string(std::stoi(b.folder.substr(at + 11)));
  const fs::path root = tempRoot("cases");
  std::ofstream(root / "play.txt") << "wait 1.1\ndump start.json\npress buttonWall\nsea 21 19\nwait 2.1\ndump end.json\n";
  std::set<Cell> grown = b.town;
  grown.insert({21, 0, 19, 50});

  int n = 0;
  for (const Planted& p : table()) {
    const std::string what = std::string(thingName(p.thing)) + " as " + p.place.name;
    SCOPED_TRACE(what);
    const bool forged = p.thing == Thing::ForgedRecord;
    const std::string keptLine = std::string(p.place.name) + " is ";
    const fs::path here = root / std::to_string(n++), outside = here / "outside", game = here / "game",
                   tool = here / "tool";
    fs::create_directories(outside);
    for (const fs::path& save : {game / "save", tool / "save"}) {
      fs::create_directories(save.parent_path());
      fs::copy(b.save, save, fs::copy_options::recursive);
      plant(p, save, outside);
    }
    const auto before = contents(outside);

    // A start, a build and a dump.
    const Ran g = run({QH_GAME, "--headless", "--save-dir", (game / "save").string(), "--script",
                       (root / "play.txt").string()},
                      {}, game, kWatchdog);
    EXPECT_FALSE(g.hung) << "the game never started";
    EXPECT_EQ(g.status, 0) << g.out;
    EXPECT_EQ(contents(outside), before) << "a file outside the folder changed";
    const std::string start = stateText(game / "start.json"), end = stateText(game / "end.json");
    EXPECT_EQ(rebuiltTown(start), b.town);
    EXPECT_NE(start.find("\"diamonds\":" + (forged ? std::to_string(kForgedDiamonds) : diamonds)),
              std::string::npos);
    if (p.place.told == Told::InTheBanner) {
      EXPECT_NE(start.find("\"keptAside\":[{\"file\":\"" + std::string(p.place.name) + "\""), std::string::npos)
          << noticeIn(start);
    } else {
      EXPECT_NE(start.find("\"notice\":null"), std::string::npos) << noticeIn(start);
    }
    EXPECT_EQ(g.out.find(keptLine) != std::string::npos, p.place.told != Told::Nothing) << g.out;
    // Saves go on, into files of the game's own.
    EXPECT_EQ(rebuiltTown(end), grown);
    EXPECT_EQ(savedTown(dump(game / "save")), grown);
    expectPlainFiles(game / "save");

    // The inspector on the same folder, as planted.
    const Ran t = run({QH_SAVE_TOOL, "get-int", (tool / "save").string(), "diamonds"}, {}, tool, kWatchdog);
    EXPECT_FALSE(t.hung) << "quayholm-save never answered";
    EXPECT_EQ(t.status, 0) << t.out;
    EXPECT_EQ(contents(outside), before) << "a file outside the folder changed";
    EXPECT_NE(t.out.find((forged ? std::to_string(kForgedDiamonds) : diamonds) + "\n"), std::string::npos) << t.out;
    EXPECT_EQ(t.out.find(keptLine) != std::string::npos, p.place.told != Told::Nothing) << t.out;
    EXPECT_EQ(savedTown(dump(tool / "save")), b.town);
    expectPlainFiles(tool / "save");
    if (!HasFailure()) fs::remove_all(here);
  }
  if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
