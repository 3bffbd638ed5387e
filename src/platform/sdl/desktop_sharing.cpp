#include "platform/sdl/desktop_sharing.hpp"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/sdl/desktop_notifications.hpp"

extern char** environ;

namespace qh::desktop {

namespace {

// The first line a program prints, or empty when it cannot run.
std::string firstLineOf(const std::filesystem::path& program, const std::vector<std::string>& argv) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_adddup2(&io, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&io, pipeFds[0]);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, program.c_str(), &io, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  close(pipeFds[1]);
  std::string out;
  if (err == 0) {
    char buf[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buf, sizeof buf)) > 0 && out.size() < 4096) out.append(buf, static_cast<size_t>(n));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
  }
  close(pipeFds[0]);
  if (auto nl = out.find('\n'); nl != std::string::npos) out.resize(nl);
  return out;
}

}  // namespace

std::filesystem::path picturesFolder() {
  const std::filesystem::path tool = findProgram("xdg-user-dir", std::getenv("PATH"));
  if (!tool.empty()) {
    const std::filesystem::path p = firstLineOf(tool, {"xdg-user-dir", "PICTURES"});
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
