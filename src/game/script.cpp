#include "game/script.hpp"

#include <cmath>
#include <fstream>
#include <istream>
#include <sstream>
#include <vector>

#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "game/state_dump.hpp"
#include "game/taps.hpp"
#include "game/town_model.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"

namespace qh::game {

namespace {

constexpr int kFinger = 0;
constexpr int kSecondFinger = 1;
// The frame counter is an int: longer waits would wrap it and play nothing.
constexpr double kMaxFrames = 2147483647.0;
// The device clock runs from 1970 to the end of the year 9999.
constexpr double kMaxClock = 253402300799.0;

struct Failure {
  std::string message;
};

class Runner {
 public:
  Runner(ScriptHost& host, std::filesystem::path base) : host_(host), base_(std::move(base)) {}

  void run(const std::string& command, std::istringstream& args) {
    if (command == "clock") {
      const double s = number(args, "seconds");
      if (s < 0 || s > kMaxClock)
        throw Failure{"clock needs a time from 0 to 253402300799 seconds (the end of the year 9999)"};
      host_.setClock(static_cast<int64_t>(s));
    } else if (command == "wait") {
      play(framesOf(number(args, "seconds"), "wait"));
    } else if (command == "frames") {
      const double n = number(args, "count");
      if (n != std::floor(n)) throw Failure{"frames needs a whole number"};
      if (n < 0) throw Failure{"frames needs a count of 0 or more"};
      if (n > kMaxFrames) throw Failure{"frames needs a count of at most 2147483647"};
      play(static_cast<int>(n));
    } else if (command == "press") {
      press(word(args, "binding"));
    } else if (command == "tap") {
      int v[6];
      for (int& i : v) i = integer(args, "X Y Z x y z");
      tapFace(v[0], v[1], v[2], v[3], v[4], v[5]);
    } else if (command == "sea") {
      const float x = static_cast<float>(number(args, "x"));
      const float z = static_cast<float>(number(args, "z"));
      if (GameObject* sea = seaTarget(engine(), x, z))
        tapTarget(*sea);
      else
        tap(project(vec3(x, 0.0f, z)));  // outside the buildable grid
    } else if (command == "drag") {
      const vec2 from = point(args), to = point(args);
      drag(from, to, optionalInt(args, 10));
    } else if (command == "pinch") {
      const vec2 centre = point(args);
      const float d0 = static_cast<float>(number(args, "start distance"));
      const float d1 = static_cast<float>(number(args, "end distance"));
      pinch(centre, d0, d1, optionalInt(args, 10));
    } else if (command == "turn") {
      turn(number(args, "seconds"));
    } else if (command == "restart") {
      // The new game's start-up runs in its first frame, as at the first start.
      host_.restart();
      play(1);
    } else if (command == "visit") {
      // A start that shows a shared town instead of the player's own.
      const std::string text = towncode::codeOrFile(word(args, "town code or file"), base_);
      if (const auto e = Visit::startVisit(text, engine().storage().saveFolder());
          e != towncode::Error::none)
        throw Failure{towncode::message(e)};
      host_.restart();
      play(1);
    } else if (command == "album") {
      // The traded town N of the album (from 0, oldest first), as a visit.
      const int n = integer(args, "entry");
      if (!admin().visit.openAlbumEntry(n)) throw Failure{"no town " + std::to_string(n) + " in the album"};
      host_.restart();
      play(1);
    } else if (command == "memory") {
      host_.setMemoryMB(integer(args, "megabytes"));
    } else if (command == "language") {
      host_.setSystemLanguage(word(args, "language"));
    } else if (command == "dump") {
      dump(word(args, "file"));
    } else if (command == "export") {
      std::filesystem::path path(word(args, "file"));
      if (path.is_relative()) path = base_ / path;
      model::Options options;
      std::string extra;
      if (args >> extra) {
        if (extra != "plate") throw Failure{"export takes a file and, for a base plate, \"plate\""};
        options.basePlate = true;
      }
      std::string error;
      if (!exportTownModel(admin(), path, options, &error)) throw Failure{error};
    } else {
      throw Failure{"unknown command \"" + command + "\""};
    }
    std::string extra;
    if (args >> extra) throw Failure{"unexpected \"" + extra + "\" after " + command};
  }

 private:
  Engine& engine() { return host_.engine(); }
  void play(int n) { playFrames(host_, n); }
  Admin& admin() {
    if (!Admin::admin) throw Failure{"the game is not running"};
    return *Admin::admin;
  }

  static std::string word(std::istringstream& in, const char* what) {
    std::string w;
    if (!(in >> w)) throw Failure{std::string("missing ") + what};
    return w;
  }
  static double number(std::istringstream& in, const char* what) {
    const std::string w = word(in, what);
    try {
      size_t used = 0;
      const double v = std::stod(w, &used);
      if (used != w.size() || !std::isfinite(v)) throw Failure{};
      return v;
    } catch (...) {
      throw Failure{std::string("\"") + w + "\" is not a number (" + what + ")"};
    }
  }
  static int integer(std::istringstream& in, const char* what) {
    const double v = number(in, what);
    if (v != std::floor(v) || std::fabs(v) > 1e9)
      throw Failure{std::string("expected a whole number (") + what + ")"};
    return static_cast<int>(v);
  }
  // Frames of a time in seconds, refused when the count would not fit.
  static int framesOf(double seconds, const char* command) {
    if (seconds < 0) throw Failure{std::string(command) + " needs a time of 0 or more"};
    const double n = std::round(seconds * 30.0);
    if (n > kMaxFrames)
      throw Failure{std::string(command) + " needs a time of at most 71582788 seconds"};
    return static_cast<int>(n);
  }
  static int optionalInt(std::istringstream& in, int fallback) {
    std::string w;
    if (!(in >> w)) return fallback;
    std::istringstream one(w);
    const int n = integer(one, "frames");
    if (n < 1) throw Failure{"a gesture needs at least one frame"};
    return n;
  }
  static vec2 point(std::istringstream& in) {
    const float x = static_cast<float>(number(in, "screen x"));
    const float y = static_cast<float>(number(in, "screen y"));
    return vec2(x, y);
  }

  vec2 project(vec3 world) {
    Camera* cam = engine().mainCamera();
    if (!cam) throw Failure{"no camera"};
    return cam->worldToScreenPoint(world);
  }

  void tap(vec2 p) {
    engine().input().fingerDown(kFinger, p);
    play(1);
    engine().input().fingerUp(kFinger, p);
    play(1);
  }

  void press(const std::string& binding) {
    UIButton* found = engine().shownButton(binding);
    if (!found) throw Failure{"no shown button bound to \"" + binding + "\""};
    const UIRect* rect = found->gameObject().getComponentInChildren<UIRect>();
    if (!rect) throw Failure{"button \"" + binding + "\" has no rectangle"};
    const vec4 r = rect->screenRect();
    const vec2 centre((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
    if (engine().uiPressTarget(engine().uiRaycast(centre)) != &found->gameObject())
      throw Failure{"button \"" + binding + "\" is covered by another element"};
    tap(centre);
  }

  void tapFace(int X, int Y, int Z, int x, int y, int z) {
    GameObject* target = faceTarget(admin(), X, Y, Z, x, y, z);
    if (!target) {
      std::ostringstream m;
      m << "no face (" << x << " " << y << " " << z << ") on a piece in cell (" << X << " " << Y
        << " " << Z << ")";
      throw Failure{m.str()};
    }
    tapTarget(*target);
  }

  void tapTarget(GameObject& target) {
    game::tapTarget(engine(), target, [this](vec2 at) { tap(at); }, [this] { play(1); });
  }

  void drag(vec2 from, vec2 to, int frames) {
    engine().input().fingerDown(kFinger, from);
    play(1);
    for (int i = 1; i <= frames; ++i) {
      engine().input().fingerMove(kFinger, glm::mix(from, to, static_cast<float>(i) / frames));
      play(1);
    }
    engine().input().fingerUp(kFinger, to);
    play(1);
  }

  void pinch(vec2 centre, float d0, float d1, int frames) {
    auto at = [&](float d, float side) { return centre + vec2(side * d * 0.5f, 0.0f); };
    engine().input().fingerDown(kFinger, at(d0, -1));
    engine().input().fingerDown(kSecondFinger, at(d0, 1));
    play(1);
    for (int i = 1; i <= frames; ++i) {
      const float d = glm::mix(d0, d1, static_cast<float>(i) / frames);
      engine().input().fingerMove(kFinger, at(d, -1));
      engine().input().fingerMove(kSecondFinger, at(d, 1));
      play(1);
    }
    engine().input().fingerUp(kFinger, at(d1, -1));
    engine().input().fingerUp(kSecondFinger, at(d1, 1));
    play(1);
  }

  void turn(double seconds) {
    const int hold = framesOf(seconds, "turn");
    GameObject* button = engine().findObject("ButtonRotate");
    const UIRect* rect = button && button->activeInHierarchy() ? button->getComponent<UIRect>() : nullptr;
    if (!rect) throw Failure{"no turn button"};
    const vec4 r = rect->screenRect();
    const vec2 centre((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
    engine().input().fingerDown(kFinger, centre);
    play(hold);
    engine().input().fingerUp(kFinger, centre);
    play(1);
  }

  void dump(const std::string& file) {
    std::filesystem::path path(file);
    if (path.is_relative()) path = base_ / path;
    // The dump tells what is saved: only what has reached the folder.
    PlayerData::waitDurable();
    const std::string json = stateJson(engine(), admin());
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      if (!out) throw Failure{"cannot write " + path.string()};
      out << json;
      out.flush();
      if (!out) throw Failure{"cannot write " + path.string()};
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) throw Failure{"cannot write " + path.string() + ": " + ec.message()};
  }

  ScriptHost& host_;
  std::filesystem::path base_;
};

}  // namespace

void playFrames(ScriptHost& host, int n) {
  for (int i = 0; i < n; ++i) {
    host.advanceClock(kScriptFrame);
    host.playFrame(kScriptFrame);
  }
}

bool openScript(const std::filesystem::path& path, std::ifstream& into, std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = "the script " + path.string() + " is a folder, not a file";
    return false;
  }
  into.open(path);
  if (!into) {
    if (error) *error = "cannot read the script " + path.string();
    return false;
  }
  return true;
}

ScriptResult runScript(std::istream& script, ScriptHost& host,
                       const std::filesystem::path& baseDir) {
  Runner runner(host, baseDir);
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream args(line);
    std::string command;
    if (!(args >> command)) continue;
    try {
      runner.run(command, args);
    } catch (const Failure& f) {
      return ScriptResult{false, number, f.message};
    }
  }
  // A read that failed part way must not pass for the end of the script.
  if (script.bad()) return ScriptResult{false, number + 1, "the script could not be read"};
  return {};
}

}  // namespace qh::game
