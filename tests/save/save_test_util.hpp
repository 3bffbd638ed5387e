#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "save/player_data.hpp"

namespace qh::savetest {

namespace fs = std::filesystem;

inline std::vector<uint8_t> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& p, const std::vector<uint8_t>& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string s{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Names in a folder, sorted; none when it is not there.
inline std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> out;
  if (fs::exists(dir))
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The names of a folder without the commit log, which the first save makes.
inline std::vector<std::string> withoutLog(std::vector<std::string> names) {
  std::erase(names, std::string("save.log"));
  return names;
}

// The save files of a folder: without the backups of the last save, the
// commit log and the lock a game or the inspector takes.
inline std::vector<std::string> saveFiles(std::vector<std::string> names) {
  std::erase_if(names, [](const std::string& n) {
    return n == ".quayholm.lock" || n == "save.log" || (n.size() > 4 && n.compare(n.size() - 4, 4, ".bak") == 0);
  });
  return names;
}

// A fresh, empty save folder per test.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> n{0};
    path_ = fs::temp_directory_path() /
            ("qh-save-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const char* name) const { return path_ / name; }

  std::vector<std::string> names() const { return savetest::names(path_); }

 private:
  fs::path path_;
};

inline fs::path fixtures() { return fs::path(QH_FIXTURES_DIR) / "save"; }

// The game's store on a fresh folder, each commit that reached it counted.
class PlayerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerData::setSaveFolder(dir.path());
    PlayerData::setOnSaved([this] { ++saves; });
  }
  void TearDown() override {
    PlayerData::detach();
    PlayerData::setOnSaved({});
    PlayerData::setSaveFolder({});
  }
  TempFolder dir;
  int saves = 0;
};

}  // namespace qh::savetest
