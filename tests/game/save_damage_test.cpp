// A played town against damaged and hostile save folders: the town survives,
// each damaged file is kept aside, and the player is told in the game.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <tuple>

#include "game/state_dump.hpp"
#include "save/player_data.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;
using Cell = std::tuple<int, int, int, int, int>;

Bytes readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeFile(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(b.data(), static_cast<std::streamsize>(b.size()));
}

class SaveDamage : public GameFixture {
 protected:
  ~SaveDamage() override {
    if (mounted_) ::umount2(saveDir().c_str(), MNT_DETACH);
  }

  // Three decks and a house on one of them, past the tutorial, with 7 diamonds.
  void buildTown() {
    bootReady();
    PlayerData::SetInt("game", 1);
    PlayerData::SetInt("diamonds", 7);
    restart();
    advance(1.1);
    ASSERT_TRUE(pressButton("buttonWall"));
    for (auto [x, z] : {std::pair{19, 19}, {20, 19}, {19, 20}}) {
      tapSea(static_cast<float>(x), static_cast<float>(z));
      waitBuild();
    }
    ASSERT_TRUE(tapFace(19, 0, 19, 0, 1, 0));
    waitBuild();
    town_ = town();
    ASSERT_EQ(town_.size(), 4u);
  }

  std::set<Cell> town() {
    std::set<Cell> cells;
    const Admin& a = admin();
    for (int X = 0; X < Town::GX; ++X)
      for (int Y = 0; Y < Town::GY; ++Y)
        for (int Z = 0; Z < Town::GZ; ++Z)
          if (int c = a.town.cubesByt(X, Y, Z)) cells.insert({X, Y, Z, c, a.town.colors(X, Y, Z)});
    return cells;
  }

  std::string notice() { return PlayerData::status().noticeKey(); }
  std::string dump() { return game::stateJson(h().engine, admin()); }

  bool mount(const char* type, const char* options) {
    if (::mount(type, saveDir().c_str(), type, 0, options) != 0) return false;
    mounted_ = true;
    return true;
  }

  std::set<Cell> town_;
  bool mounted_ = false;
};

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> apply;
};

const std::vector<Damage>& damages() {
  static const std::vector<Damage> d = {
      {"truncated", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
      {"one byte short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 1); }},
      {"empty", [](const fs::path& p) { fs::resize_file(p, 0); }},
      // A flip inside an array's elements is just another town: the format has
      // no checksum. A flip in the records is damage.
      {"bit flips in the records",
       [](const fs::path& p) {
         Bytes b = readFile(p);
         b[0] ^= 0x10;
         b[20] ^= 0x40;
         writeFile(p, b);
       }},
      {"another family's file",
       [](const fs::path& p) {
         const fs::path other = p.filename() == "bools.ply" ? p.parent_path() / "ints.ply"
                                                             : p.parent_path() / "bools.ply";
         fs::copy_file(other, p, fs::copy_options::overwrite_existing);
       }},
      {"a folder in its place",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
         writeFile(p / "inside", {'x'});
       }},
  };
  return d;
}

// With the backup of the last save beside it, any damaged file gives way to its
// previous good copy: the whole town and the progress survive.
TEST_F(SaveDamage, EveryDamagedFileIsReplacedByItsBackup) {
  buildTown();
  for (const char* file : {"ints.ply", "cubesByt.ply", "colors.ply", "rotations.ply", "unlocks.ply",
                           "doubles.ply", "bools.ply"}) {
    for (const Damage& d : damages()) {
      SCOPED_TRACE(std::string(file) + " " + d.name);
      // A grid save leaves unchanged files alone, so a grid's backup may be one
      // save older than the others: the restored town is the backup's.
      const std::set<Cell> before = town();
      const Bytes backup = readFile(saveDir() / (std::string(file) + ".bak"));
      ASSERT_FALSE(backup.empty());
      d.apply(saveDir() / file);
      restart();
      EXPECT_EQ(readFile(saveDir() / file), backup);
      const std::set<Cell> restored = town();
      const bool grid = std::string(file) == "cubesByt.ply" || std::string(file) == "colors.ply" ||
                        std::string(file) == "rotations.ply";
      if (!grid) {
        EXPECT_EQ(restored, before);
      }
      EXPECT_EQ(admin().economy.diamonds, 7);
      EXPECT_EQ(admin().hints.game, 1);
      EXPECT_TRUE(fs::exists(saveDir() / (std::string(file) + ".damaged")));
      EXPECT_EQ(notice(), "save.restored");
      advance(1.1);
      EXPECT_TRUE(shown("PanelSaveNotice"));
      EXPECT_NE(dump().find("\"key\": \"save.restored\""), std::string::npos);
      ASSERT_TRUE(pressButton("buttonSaveNotice"));  // read: the banner goes
      advance(0.1);
      EXPECT_FALSE(shown("PanelSaveNotice"));
      EXPECT_EQ(town(), restored) << "the tap stays on the banner";
      fs::remove_all(saveDir() / (std::string(file) + ".damaged"));
      // The restored backup is the file now; the next change of that file would
      // make a backup again, as this copy does.
      for (const auto& e : fs::directory_iterator(saveDir())) {
        const fs::path bak = e.path().string() + ".bak";
        if (e.path().extension() == ".ply" && !fs::exists(bak)) fs::copy_file(e.path(), bak);
      }
      if (HasFailure()) return;
    }
  }
}

// Without a backup, what was lost starts anew and the rest is kept.
TEST_F(SaveDamage, ALostProgressFileKeepsTheTown) {
  buildTown();
  const int bound = admin().economy.goldCost;
  fs::resize_file(saveDir() / "ints.ply", 700);
  fs::remove(saveDir() / "ints.ply.bak");
  restart();
  EXPECT_EQ(town(), town_);
  EXPECT_EQ(admin().economy.diamonds, 0);
  EXPECT_EQ(admin().economy.level, 1);
  EXPECT_EQ(admin().economy.goldTotal - admin().economy.goldCost, 40000) << "a new game's free gold beside the town";
  EXPECT_EQ(admin().economy.goldCost, bound);
  EXPECT_EQ(notice(), "save.lostProgress");
  EXPECT_TRUE(fs::exists(saveDir() / "ints.ply.damaged"));
  // The start wrote its values back: the next start is no first run.
  restart();
  EXPECT_EQ(town(), town_);
  EXPECT_EQ(admin().economy.goldTotal - admin().economy.goldCost, 40000);
  EXPECT_EQ(notice(), "");
}

TEST_F(SaveDamage, LostUnlocksGiveTheStarterItemsBack) {
  buildTown();
  for (const char* f : {"unlocks.ply", "unlocksCl.ply", "unlocksSp.ply"}) {
    fs::resize_file(saveDir() / f, 10);
    fs::remove(saveDir() / (std::string(f) + ".bak"));
  }
  restart();
  EXPECT_EQ(admin().economy.locks.size(), 33u);
  for (int code : {1, 50, 56, 100, 101, 102}) EXPECT_TRUE(admin().economy.unlocks[static_cast<size_t>(code)]) << code;
  EXPECT_TRUE(admin().economy.unlocksColors[0]);
  EXPECT_TRUE(admin().economy.unlocksSpecials[0]);
  EXPECT_EQ(notice(), "save.lostUnlocks");
  EXPECT_EQ(town(), town_);
  restart();
  EXPECT_TRUE(admin().economy.unlocks[50]) << "granted and saved";
}

// A grid file the game cannot read is out of the way before the next save.
TEST_F(SaveDamage, AnUnreadableGridIsNeverWrittenOver) {
  buildTown();
  const Bytes colors = readFile(saveDir() / "colors.ply");
  fs::remove(saveDir() / "colors.ply.bak");
  fs::rename(saveDir() / "colors.ply", saveDir() / "keep");
  fs::create_directory(saveDir() / "colors.ply");
  fs::rename(saveDir() / "keep", saveDir() / "colors.ply" / "colors.ply");
  restart();
  advance(1.1);
  EXPECT_EQ(notice(), "save.lostTown");
  ASSERT_TRUE(pressButton("buttonWall"));
  tapSea(25, 25);
  waitBuild();
  tapSea(26, 25);
  waitBuild();
  EXPECT_EQ(readFile(saveDir() / "colors.ply.damaged" / "colors.ply"), colors);
  restart();
  EXPECT_EQ(town().size(), 6u);
}

TEST_F(SaveDamage, UnreadableByPermissions) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: file permissions do not stop reads";
  buildTown();
  fs::permissions(saveDir() / "cubesByt.ply", fs::perms::none);
  restart();
  EXPECT_EQ(town(), town_);
  EXPECT_EQ(notice(), "save.restored");
}

// A full device: the change shows but is not saved, the player is told, and
// the save is made once there is room again.
TEST_F(SaveDamage, AFullDiskIsToldAndTheSaveIsMadeLater) {
  if (!mount("tmpfs", "size=512k"))
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
  buildTown();
  {
    std::ofstream fill(saveDir() / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
    }
  }
  tapSea(25, 25);
  waitBuild();
  EXPECT_EQ(town().size(), 5u);
  EXPECT_EQ(notice(), "save.full");
  EXPECT_TRUE(shown("PanelSaveNotice"));
  EXPECT_NE(dump().find("\"failing\": true"), std::string::npos);
  EXPECT_TRUE(pressButton("buttonSaveNotice"));  // tries again: still full
  advance(0.1);
  EXPECT_TRUE(shown("PanelSaveNotice"));
  fs::remove(saveDir() / "filler");
  tapSea(26, 25);  // the next change saves both
  waitBuild();
  EXPECT_EQ(notice(), "");
  EXPECT_FALSE(shown("PanelSaveNotice"));
  restart();
  EXPECT_EQ(town().size(), 6u);
}

// A folder that became read-only: nothing is saved, nothing is lost, the player
// is told, and the banner's tap saves once the folder can be written again.
TEST_F(SaveDamage, AReadOnlyFolder) {
  buildTown();
  if (::mount(saveDir().c_str(), saveDir().c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "cannot bind-mount here (" << std::strerror(errno) << ")";
  mounted_ = true;
  if (::mount(nullptr, saveDir().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    GTEST_SKIP() << "cannot make a mount read-only here (" << std::strerror(errno) << ")";
  const Bytes grid = readFile(saveDir() / "cubesByt.ply");
  tapSea(25, 25);
  waitBuild();
  EXPECT_EQ(notice(), "save.failed");
  EXPECT_EQ(readFile(saveDir() / "cubesByt.ply"), grid);
  ASSERT_EQ(::umount2(saveDir().c_str(), 0), 0);
  mounted_ = false;
  ASSERT_TRUE(pressButton("buttonSaveNotice"));
  advance(0.1);
  EXPECT_EQ(notice(), "");
  EXPECT_EQ(town().size(), 5u) << "the tap stays on the banner";
  restart();
  EXPECT_EQ(town().size(), 5u);
}

}  // namespace
}  // namespace qh::test
