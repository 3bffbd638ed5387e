#include "platform/sdl/process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <thread>

extern char** environ;

namespace qh::desktop {

namespace {

// Starts the program with its output on `out` (a descriptor, or -1 for /dev/null);
// its input and its errors are /dev/null either way. The child's id, -1 when it
// could not be started.
pid_t spawn(const Argv& argv, int out) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
  if (out >= 0)
    posix_spawn_file_actions_adddup2(&io, out, 1);
  else
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, args[0], &io, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  return err == 0 ? pid : -1;
}

int waitFor(pid_t pid) {
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int runCommand(const Argv& argv) { return waitFor(spawn(argv, -1)); }

void startCommand(const Argv& argv) {
  const pid_t pid = spawn(argv, -1);
  if (pid < 0) return;
  std::thread([pid] { waitFor(pid); }).detach();
}

std::string firstLineOf(const Argv& argv) {
  // Both ends close in the child; its copy on descriptor 1 stays.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  const pid_t pid = spawn(argv, pipeFds[1]);
  close(pipeFds[1]);
  std::string out;
  if (pid >= 0) {
    // Read to the end even past what is kept, so the program never waits on a full pipe.
    char buf[512];
    ssize_t n;
    while ((n = read(pipeFds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0 && out.size() < 4096) out.append(buf, static_cast<size_t>(n));
    if (waitFor(pid) != 0) out.clear();
  }
  close(pipeFds[0]);
  if (auto nl = out.find('\n'); nl != std::string::npos) out.resize(nl);
  return out;
}

std::filesystem::path findProgram(const std::string& name, const char* path) {
  if (!path) return {};
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::filesystem::path p = std::filesystem::path(dir) / name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

}  // namespace qh::desktop
