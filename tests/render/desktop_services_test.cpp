// The desktop's device services: language, save folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "platform/sdl/desktop_services.hpp"

namespace qh::desktop {
namespace {

TEST(DesktopDevice, LocalesMapToTheGamesLanguageNames) {
  struct Case {
    const char* locale;
    const char* language;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", "Chinese"},   {"zh-Hans", "Chinese"},    {"en_US.UTF-8", "English"},
      {"fr_FR", "French"},          {"de_DE.UTF-8", "German"}, {"de", "German"},
      {"ja_JP.UTF-8", "Japanese"},  {"ko_KR.UTF-8", "Korean"}, {"pt_BR.UTF-8", "Portuguese"},
      {"ru_RU.UTF-8", "Russian"},   {"es_ES@euro", "Spanish"}, {"tr_TR.UTF-8", "Turkish"},
      {"TR_tr", "Turkish"},         {"xx_YY", "Unknown"},      {"", "Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(languageFromLocale(c.locale), c.language) << c.locale;
}

TEST(DesktopStorage, SaveFolderFollowsTheFreedesktopRules) {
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

class SaveFolder : public ::testing::Test {
 protected:
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("qh_savefolder_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(root); }
  void TearDown() override { std::filesystem::remove_all(root); }
};

TEST_F(SaveFolder, IsMadeAndLeavesTheSaveFilesAlone) {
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

TEST_F(SaveFolder, ThatCannotBeMadeIsAClearError) {
  { std::ofstream(root / "file") << "x"; }
  for (auto bad : {root / "file", root / "file" / "quayholm", std::filesystem::path()}) {
    std::string err;
    EXPECT_FALSE(prepareSaveFolder(bad, &err)) << bad;
    EXPECT_NE(err.find("save folder"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace qh::desktop
