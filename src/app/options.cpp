#include "app/options.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#ifndef QH_VERSION
#define QH_VERSION "0.1.0"
#endif

namespace qh::app {

std::string usage() {
  return "Usage: quayholm [OPTION]...\n"
         "A casual town-building game on the water.\n"
         "\n"
         "Options:\n"
         "  --help               print this help and exit\n"
         "  --version            print the version and exit\n"
         "  --headless           run without a window (no GPU, the headless backend)\n"
         "  --save-dir DIR       keep the save files in DIR instead of the default folder\n"
         "  --script FILE        replay the session in FILE and print the state as JSON\n"
         "                       (headless when there is no display)\n"
         "  --window WxH         window size in pixels, e.g. 1280x720\n"
         "  --fullscreen         start in fullscreen\n"
         "  --screenshot FILE    save a PNG screenshot to FILE and exit\n"
         "  --after SECONDS      when to take the screenshot (or stop), in seconds of play\n"
         "  --stats              print frame statistics on exit\n"
         "  --write-behind       headless: sync saves on the writer's thread while the\n"
         "                       game plays on, as the window does\n"
         "  --render-scale F     render the 3D scene at F (0 < F <= 1) of the window size\n"
         "  --visit CODE|FILE    look at a shared town (a code, a link or a file holding\n"
         "                       one); your own town is not touched\n"
         "  --export-model FILE  write the saved town as a 3D model (binary glTF, .glb)\n"
         "                       to FILE and exit: 0 when written, 2 when not\n"
         "  --base-plate         with --export-model: a flat plate under the town\n";
}

std::string versionText() { return std::string("quayholm ") + QH_VERSION + "\n"; }

namespace {

bool parseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool parseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return true;
}

ParseResult fail(std::string message) {
  ParseResult r;
  r.exit = true;
  r.exitCode = 2;
  r.err = "quayholm: " + message + " (try --help)\n";
  return r;
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> joined;
    if (arg.rfind("--", 0) == 0) {
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        joined = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    auto flag = [&]() -> bool {
      return !joined.has_value();
    };
    // The value of an option that takes one.
    std::string value;
    auto takeValue = [&]() -> bool {
      if (joined) {
        value = *joined;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return false;
      }
      return true;
    };

    if (arg == "--help" || arg == "-h") {
      if (!flag()) return fail("option " + arg + " takes no value");
      ParseResult h;
      h.exit = true;
      h.exitCode = 0;
      h.out = usage();
      return h;
    } else if (arg == "--version") {
      if (!flag()) return fail("option --version takes no value");
      ParseResult v;
      v.exit = true;
      v.exitCode = 0;
      v.out = versionText();
      return v;
    } else if (arg == "--headless") {
      if (!flag()) return fail("option --headless takes no value");
      o.headless = true;
    } else if (arg == "--fullscreen") {
      if (!flag()) return fail("option --fullscreen takes no value");
      o.fullscreen = true;
    } else if (arg == "--stats") {
      if (!flag()) return fail("option --stats takes no value");
      o.stats = true;
    } else if (arg == "--write-behind") {
      if (!flag()) return fail("option --write-behind takes no value");
      o.writeBehind = true;
    } else if (arg == "--save-dir") {
      if (!takeValue()) return fail("option --save-dir needs a folder (--save-dir DIR)");
      if (value.empty()) return fail("option --save-dir needs a folder, not an empty string");
      o.saveDir = value;
    } else if (arg == "--script") {
      if (!takeValue()) return fail("option --script needs a file (--script FILE)");
      if (value.empty()) return fail("option --script needs a file, not an empty string");
      o.script = value;
    } else if (arg == "--visit") {
      if (!takeValue()) return fail("option --visit needs a town code or a file (--visit CODE)");
      if (value.empty()) return fail("option --visit needs a town code or a file, not an empty string");
      o.visit = value;
    } else if (arg == "--export-model") {
      if (!takeValue()) return fail("option --export-model needs a file (--export-model FILE.glb)");
      if (value.empty()) return fail("option --export-model needs a file, not an empty string");
      o.exportModel = value;
    } else if (arg == "--base-plate") {
      if (!flag()) return fail("option --base-plate takes no value");
      o.basePlate = true;
    } else if (arg == "--screenshot") {
      if (!takeValue()) return fail("option --screenshot needs a file (--screenshot FILE)");
      if (value.empty()) return fail("option --screenshot needs a file, not an empty string");
      o.screenshot = value;
    } else if (arg == "--window") {
      if (!takeValue()) return fail("option --window needs a size (--window 1280x720)");
      size_t x = value.find_first_of("xX");
      int w = 0, h = 0;
      if (x == std::string::npos || !parseInt(value.substr(0, x), w) ||
          !parseInt(value.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384)
        return fail("option --window: '" + value + "' is not a size like 1280x720");
      o.windowWidth = w;
      o.windowHeight = h;
      o.windowSizeGiven = true;
    } else if (arg == "--after") {
      if (!takeValue()) return fail("option --after needs a number of seconds (--after 5)");
      double v = 0;
      if (!parseDouble(value, v) || v < 0)
        return fail("option --after: '" + value + "' is not a number of seconds >= 0");
      o.after = v;
    } else if (arg == "--render-scale") {
      if (!takeValue()) return fail("option --render-scale needs a number (--render-scale 0.5)");
      double v = 0;
      if (!parseDouble(value, v) || !(v > 0.0) || v > 1.0)
        return fail("option --render-scale: '" + value + "' is not a number in (0, 1]");
      o.renderScale = static_cast<float>(v);
    } else if (arg.rfind("-", 0) == 0) {
      return fail("unknown option " + arg);
    } else {
      return fail("unexpected argument '" + arg + "'");
    }
  }
  if (o.basePlate && !o.exportModel) return fail("option --base-plate goes with --export-model");
  return r;
}

ParseResult parseOptions(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parseOptions(args);
}

}  // namespace qh::app
