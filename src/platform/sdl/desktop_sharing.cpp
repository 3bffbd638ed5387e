#include "platform/sdl/desktop_sharing.hpp"

#include <SDL.h>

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

std::filesystem::path photoPath(const std::filesystem::path& folder, int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::error_code ec;
  std::filesystem::path p = folder / (std::string("quayholm-") + stamp + ".png");
  for (int n = 2; std::filesystem::exists(p, ec) && n < 1000; ++n)
    p = folder / (std::string("quayholm-") + stamp + "-" + std::to_string(n) + ".png");
  return p;
}

bool DesktopSharing::shareTown(const std::string& code) { return SDL_SetClipboardText(code.c_str()) == 0; }

}  // namespace qh::desktop
