#include "app/game_save_folder.hpp"

#include <unistd.h>

#include <fstream>
#include <system_error>

namespace qh::app {

std::filesystem::path saveFolderFor(const std::string& override, const char* xdgDataHome, const char* home) {
  if (!override.empty()) return override;
  if (xdgDataHome && *xdgDataHome == '/') return std::filesystem::path(xdgDataHome) / "quayholm";
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "quayholm";
  return {};
}

bool prepareSaveFolder(const std::filesystem::path& folder, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot use the save folder " + folder.string() + ": " + why;
    return false;
  };
  if (folder.empty()) return fail("no home folder is set (set HOME or use --save-dir)");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(ec.message());
  if (!std::filesystem::is_directory(folder, ec)) return fail("it is not a folder");
  // A probe of our own name: the player's save files are never opened here.
  auto probe = folder / (".write-check-" + std::to_string(::getpid()));
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    if (!out || !(out << "ok") || !out.flush()) {
      std::filesystem::remove(probe, ec);
      return fail("the game may not write in it");
    }
  }
  std::filesystem::remove(probe, ec);
  return true;
}

}  // namespace qh::app
