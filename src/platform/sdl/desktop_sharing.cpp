#include "platform/sdl/desktop_sharing.hpp"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/sdl/process.hpp"

namespace qh::desktop {

std::filesystem::path picturesFolder() {
  const std::filesystem::path tool = findProgram("xdg-user-dir", std::getenv("PATH"));
  if (!tool.empty()) {
    const std::filesystem::path p = firstLineOf({tool.string(), "PICTURES"});
    // xdg-user-dir answers the home folder itself when no pictures folder is set.
    const char* home = std::getenv("HOME");
    if (p.is_absolute() && !(home && p == std::filesystem::path(home))) return p;
  }
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::filesystem::path(home) / "Pictures";
  return {};
}

std::filesystem::path photoPath(const std::filesystem::path& folder, int64_t unixSeconds,
                                const std::string& extension) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::error_code ec;
  std::filesystem::path p = folder / (std::string("quayholm-") + stamp + extension);
  for (int n = 2; std::filesystem::exists(p, ec) && n < 1000; ++n)
    p = folder / (std::string("quayholm-") + stamp + "-" + std::to_string(n) + extension);
  return p;
}

std::string DesktopSharing::offerModel(const std::vector<unsigned char>& glb) {
  const std::filesystem::path pictures = picturesFolder();
  std::error_code ec;
  const std::filesystem::path folder = pictures / "Quayholm";
  if (pictures.empty() || (!std::filesystem::create_directories(folder, ec) && ec)) return {};
  const std::filesystem::path file = photoPath(folder, static_cast<int64_t>(std::time(nullptr)), ".glb");
  // A new file only: never through a link or over a file someone put there.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return {};
  size_t done = 0;
  while (done < glb.size()) {
    const ssize_t n = ::write(fd, glb.data() + done, glb.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 || done != glb.size()) {
    ::unlink(file.c_str());
    return {};
  }
  return file.string();
}

bool DesktopSharing::shareTown(const std::string& code) { return SDL_SetClipboardText(code.c_str()) == 0; }

}  // namespace qh::desktop
