// quayholm: parses the command line and starts the headless or the window build.
#include <cstdio>
#include <cstdlib>

#include "app/options.hpp"

namespace qh::app {
int runHeadless(const Options& options);  // game_headless.cpp
int exportModel(const Options& options);  // game_headless.cpp: --export-model
#ifdef QH_HAVE_SDL
int runWindow(const Options& options);    // game_window.cpp (desktop backend)
#endif
}  // namespace qh::app

namespace {
bool haveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* v = std::getenv("SDL_VIDEODRIVER");
  return (x && *x) || (w && *w) || (v && *v);
}
}  // namespace

int main(int argc, char** argv) {
  using namespace qh::app;
  ParseResult parsed = parseOptions(argc, argv);
  if (parsed.exit) {
    if (!parsed.out.empty()) std::fputs(parsed.out.c_str(), stdout);
    if (!parsed.err.empty()) std::fputs(parsed.err.c_str(), stderr);
    return parsed.exitCode;
  }
  const Options& options = parsed.options;
  // A picture needs the renderer, which draws offscreen without a display too.
  // The model is made from the town as it is rebuilt at start: no window needed.
  if (options.exportModel) return exportModel(options);
  if (options.headless || (options.script && !options.screenshot && !haveDisplay())) return runHeadless(options);
#ifdef QH_HAVE_SDL
  return runWindow(options);
#else
  std::fputs("quayholm: this build has no window; run with --headless\n", stderr);
  return 1;
#endif
}
