#pragma once
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/services.hpp"

namespace qh::desktop {

// The game's language name ("German", "Chinese", ...) for a POSIX or BCP 47
// locale such as "de_DE.UTF-8" or "zh-Hans"; "Unknown" when it is not one we know.
std::string languageFromLocale(const std::string& locale);

// The first language the environment names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// then SDL's preferred locales; "English" when nothing says.
std::string systemLanguage();

class DesktopClock : public Clock {
 public:
  int64_t unixTime() override;
};

class DesktopDevice : public Device {
 public:
  std::string systemLanguage() override;
  int memoryMB() override;
  void openURL(const std::string& url) override;
};

class DesktopRandom : public Random {
 public:
  // Seeded from the system's entropy unless a seed is given (scripted sessions).
  explicit DesktopRandom(std::optional<uint32_t> seed = std::nullopt);
  int range(int minInclusive, int maxExclusive) override;

 private:
  std::mt19937 rng_;
};

class DesktopStorage : public Storage {
 public:
  explicit DesktopStorage(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path saveFolder() override { return folder_; }

 private:
  std::filesystem::path folder_;
};


}  // namespace qh::desktop
