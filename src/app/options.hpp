#pragma once
// Command-line options of `quayholm`.
#include <optional>
#include <string>
#include <vector>

namespace qh::app {

struct Options {
  bool headless = false;               // --headless: no window, the headless backend
  std::optional<std::string> saveDir;  // --save-dir DIR: overrides the save folder
  std::optional<std::string> script;   // --script FILE: replay a session (headless)
  int windowWidth = 1280;              // --window WxH
  int windowHeight = 720;
  bool windowSizeGiven = false;
  bool fullscreen = false;             // --fullscreen
  std::optional<std::string> screenshot;  // --screenshot FILE: PNG of a frame, then exit
  std::optional<double> after;         // --after SECONDS: when to take it / when to stop
  bool stats = false;                  // --stats: frame statistics on exit
  bool writeBehind = false;            // --write-behind: headless frames do not wait for saves
  float renderScale = 1.0f;            // --render-scale F: 3D resolution fraction, (0, 1]
  std::optional<std::string> visit;    // --visit CODE-or-FILE: look at a shared town
  std::optional<std::string> exportModel;  // --export-model FILE: the town as a .glb, then exit
  bool basePlate = false;              // --base-plate: the model stands on a flat plate
};

// What parsing decided. `exit` set: print `out` (stdout) and `err` (stderr) and exit
// with `exitCode` (0 for --help and --version, 2 for a bad command line).
struct ParseResult {
  Options options;
  bool exit = false;
  int exitCode = 0;
  std::string out;
  std::string err;
};

// `args` without the program name. Values follow their option ("--after 5") or
// are joined with '=' ("--after=5").
ParseResult parseOptions(const std::vector<std::string>& args);
ParseResult parseOptions(int argc, char** argv);

// The --help text.
std::string usage();
std::string versionText();

}  // namespace qh::app
