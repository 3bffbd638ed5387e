#include "app/game_save_folder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "save/folder_files.hpp"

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
  // A probe of our own name, made new through the folder's own descriptor:
  // the player's save files are never opened here, and whatever stands at
  // the probe's name is unlinked, never written through.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return fail(std::strerror(errno));
  constexpr const char* kProbe = ".write-check";
  int why = 0;
  const int fd = save::createFresh(dir, kProbe);
  if (fd < 0) {
    why = errno;
  } else {
    if (::write(fd, "ok", 2) != 2 || ::fsync(fd) != 0) why = errno ? errno : EIO;
    if (::close(fd) != 0 && !why) why = errno;
    ::unlinkat(dir, kProbe, 0);
  }
  ::close(dir);
  if (why == ENOSPC || why == EDQUOT) return fail("no space left on the device");
  if (why == EACCES || why == EPERM || why == EROFS) return fail("the game may not write in it");
  if (why) return fail(std::strerror(why));
  return true;
}

}  // namespace qh::app
