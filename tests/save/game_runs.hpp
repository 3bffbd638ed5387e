#pragma once
// The game and the save inspector run as programs, as a player or a
// maintainer runs them, for the tests that kill or trick them from outside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace qh::gamerun {

namespace fs = std::filesystem;

inline std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Ran {
  int status = -1;
  std::string out;        // stdout and stderr together
  bool hung = false;      // still running at the watchdog's limit, and killed
};

// Runs a program in `cwd` with extra environment, its output kept. A program
// still running after `limit` is killed: a hang fails its test instead of
// holding up the suite. Not a measure of speed: the limit is far beyond any run.
inline Ran run(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& cwd,
               std::chrono::seconds limit = std::chrono::seconds(600)) {
  const fs::path outFile = cwd / ".out";
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    FILE* f = std::freopen(outFile.c_str(), "w", stdout);
    if (!f || ::dup2(::fileno(stdout), 2) < 0) ::_exit(127);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Ran r;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (::waitpid(pid, &r.status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      r.hung = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &r.status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.out = fileText(outFile);
  fs::remove(outFile);
  return r;
}

using Cell = std::tuple<int, int, int, int>;

// The cells of the saved grid in a dump of the folder.
inline std::set<Cell> savedTown(const std::string& folderDump) {
  std::set<Cell> cells;
  const auto at = folderDump.find("\"cubesByt\":{");
  if (at == std::string::npos) return cells;
  const auto end = folderDump.find("]}", at);
  const std::string part = folderDump.substr(at, end - at);
  const auto first = part.find("\"cells\":[");
  for (size_t p = part.find('[', first + 9); p != std::string::npos; p = part.find('[', p + 1)) {
    int x, y, z, v;
    if (std::sscanf(part.c_str() + p, "[%d,%d,%d,%d]", &x, &y, &z, &v) == 4) cells.insert({x, y, z, v});
  }
  return cells;
}

// The cells of the town the game rebuilt, from its state dump.
inline std::set<Cell> rebuiltTown(const std::string& state) {
  std::set<Cell> cells;
  const auto from = state.find("\"cells\":["), to = state.find("\"pieces\":");
  for (size_t p = state.find("{\"X\":", from); p < to; p = state.find("{\"X\":", p + 1)) {
    int x, y, z, v;
    if (std::sscanf(state.c_str() + p, "{\"X\":%d,\"Y\":%d,\"Z\":%d,\"code\":%d", &x, &y, &z, &v) == 4)
      cells.insert({x, y, z, v});
  }
  return cells;
}

// A state dump without its spaces and line breaks, for plain searches.
inline std::string stateText(const fs::path& p) {
  std::string state = fileText(p);
  std::erase_if(state, [](char c) { return c == ' ' || c == '\n'; });
  return state;
}

#ifdef QH_SAVE_TOOL
inline std::string dump(const fs::path& dir) {
  const Ran r = run({QH_SAVE_TOOL, "dump", dir.string()}, {}, dir.parent_path());
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}
#endif

}  // namespace qh::gamerun
