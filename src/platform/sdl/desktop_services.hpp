#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/services.hpp"

namespace qh::desktop {

// The first language the environment names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// then SDL's preferred locales; "English" when nothing says.
std::string systemLanguage();

// Whether the desktop's opener may be given this address: a web page only.
bool openableURL(const std::string& url);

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

class DesktopStorage : public Storage {
 public:
  explicit DesktopStorage(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path saveFolder() override { return folder_; }

 private:
  std::filesystem::path folder_;
};


}  // namespace qh::desktop
