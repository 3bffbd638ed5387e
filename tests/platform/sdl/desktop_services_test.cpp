// The desktop opens pages through its own opener, never a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/sdl/desktop_services.hpp"
#include "platform/sdl/process.hpp"

namespace qh::desktop {
namespace {

TEST(DesktopDevice, OnlyWebPagesGoToTheOpener) {
  const std::pair<const char*, bool> cases[] = {
      {"https://quayholm.org/", true}, {"HTTP://example.org/a?b=1&c=2", true},
      {"file:///etc/passwd", false},   {"--help", false},
      {"javascript:alert(1)", false},  {"", false},
      {"https://a.org/\n--x", false}, {"https://a.org/\tx", false}};
  for (auto [url, ok] : cases) EXPECT_EQ(openableURL(url), ok) << url;
}

// A stand-in opener on PATH writes each argument it gets on a line of its own.
TEST(DesktopDevice, TheOpenerGetsTheAddressAsItsOneArgument) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("quayholm-opener-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path log = dir / "args";
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log.string() << ".tmp'\n"
           << "mv '" << log.string() << ".tmp' '" << log.string() << "'\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  const std::string url = "https://quayholm.org/a;touch${IFS}x?$(id)&b='c' d";
  DesktopDevice().openURL(url);
  for (int i = 0; i < 200 && !fs::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("PATH", oldPath.c_str(), 1);
  std::ifstream in(log);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), url + "\n");
  EXPECT_FALSE(fs::exists(dir / "x"));
  fs::remove_all(dir);
}

// What the pictures folder's tool answers: its first line, nothing when it fails,
// and a long answer read to its end rather than left to block the program.
TEST(DesktopDevice, AProgramsFirstLineIsItsAnswer) {
  const std::pair<Argv, std::string> cases[] = {
      {{"/bin/sh", "-c", "printf '/home/a b/Pictures\\nmore\\n'"}, "/home/a b/Pictures"},
      {{"/bin/sh", "-c", "printf 'no newline'"}, "no newline"},
      {{"/bin/sh", "-c", "echo /somewhere; exit 2"}, ""},
      {{"/bin/sh", "-c", "echo oops >&2"}, ""},
      {{"/bin/sh", "-c", "head -c 200000 /dev/zero | tr '\\0' x"},
       std::string(4096, 'x')},
      {{"/nonexistent/program"}, ""},
      {{}, ""}};
  for (const auto& [argv, line] : cases) EXPECT_EQ(firstLineOf(argv), line) << (argv.empty() ? "" : argv.back());
}

}  // namespace
}  // namespace qh::desktop
