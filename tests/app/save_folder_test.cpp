// Where the game keeps the town: the folder rules and the check before any save is read.
#include <gtest/gtest.h>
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
