#include "app/game_save_folder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
  // Probes of older versions, one name per process, are cleared first.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind(".write-check", 0) == 0)
      std::filesystem::remove(entry.path(), ec);
  // A probe of our own name: the player's save files are never opened here.
  const auto probe = folder / ".write-check";
  int why = 0;
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = errno;
  } else {
    if (::write(fd, "ok", 2) != 2 || ::fsync(fd) != 0) why = errno ? errno : EIO;
    if (::close(fd) != 0 && !why) why = errno;
  }
  std::filesystem::remove(probe, ec);
  if (why == ENOSPC || why == EDQUOT) return fail("no space left on the device");
  if (why == EACCES || why == EPERM || why == EROFS) return fail("the game may not write in it");
  if (why) return fail(std::strerror(why));
  return true;
}

}  // namespace qh::app
