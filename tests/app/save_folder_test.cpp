// Where the game keeps the town: the folder rules and the check before any save is read.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/game_save_folder.hpp"

namespace qh::app {
namespace {

TEST(SaveFolder, FollowsTheFreedesktopRules) {
  struct Case {
    const char* override;
    const char* xdg;
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/tmp/mine", "/data", "/home/p", "/tmp/mine"},
      {"", "/data", "/home/p", "/data/quayholm"},
      {"", "relative/data", "/home/p", "/home/p/.local/share/quayholm"},  // XDG ignores relative paths
      {"", nullptr, "/home/p", "/home/p/.local/share/quayholm"},
      {"", "", "/home/p", "/home/p/.local/share/quayholm"},
      {"", nullptr, nullptr, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(saveFolderFor(c.override, c.xdg, c.home).string(), c.folder) << c.override << "|" << (c.xdg ? c.xdg : "-");
}

class PreparedSaveFolder : public ::testing::Test {
 protected:
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("qh_app_savefolder_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(root); }
  void TearDown() override { std::filesystem::remove_all(root); }
};

TEST_F(PreparedSaveFolder, IsMadeAndLeavesTheSaveFilesAlone) {
  auto folder = root / "a" / "quayholm";
  std::string err;
  ASSERT_TRUE(prepareSaveFolder(folder, &err)) << err;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  { std::ofstream(folder / "ints.ply", std::ios::binary) << "player data"; }
  ASSERT_TRUE(prepareSaveFolder(folder, &err)) << err;
  std::ifstream in(folder / "ints.ply", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "player data");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no probe left behind";
}

TEST_F(PreparedSaveFolder, ClearsTheProbesOfEarlierStarts) {
  auto folder = root / "q";
  std::filesystem::create_directories(folder);
  for (const char* old : {".write-check-123", ".write-check-99999", ".write-check"})
    std::ofstream(folder / old) << "ok";
  std::string err;
  ASSERT_TRUE(prepareSaveFolder(folder, &err)) << err;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(PreparedSaveFolder, ThatIsFullSaysSo) {
  auto folder = root / "full";
  std::filesystem::create_directories(folder);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  {
    std::ofstream fill(folder / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
    }
  }
  std::string err;
  EXPECT_FALSE(prepareSaveFolder(folder, &err));
  EXPECT_NE(err.find("no space left"), std::string::npos) << err;
  ::umount2(folder.c_str(), MNT_DETACH);
}

TEST_F(PreparedSaveFolder, ThatCannotBeMadeIsAClearError) {
  { std::ofstream(root / "file") << "x"; }
  for (auto bad : {root / "file", root / "file" / "quayholm", std::filesystem::path()}) {
    std::string err;
    EXPECT_FALSE(prepareSaveFolder(bad, &err)) << bad;
    EXPECT_NE(err.find("save folder"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace qh::app
