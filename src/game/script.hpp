#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string>

namespace qh {
class Engine;
}

// Replaying a session from a script, one command per line (docs/scripting.md).
namespace qh::game {

// What a script drives: the running game on a clock that only the script moves.
// A host only carries out these steps; when the clock moves, what a restart plays
// and where a dump goes are the runner's, the same in a window and headless.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual Engine& engine() = 0;
  virtual void setClock(int64_t unixSeconds) = 0;
  virtual void advanceClock(double seconds) = 0;
  // One frame of `seconds` of game time; the clock stays where it is.
  virtual void playFrame(double seconds) = 0;
  // Quits and starts again from the same save folder, without playing a frame.
  virtual void restart() = 0;
  // Device settings the next start sees.
  virtual void setMemoryMB(int mb) = 0;
  virtual void setSystemLanguage(const std::string& language) = 0;
};

// The length of a scripted frame: the game's own 30 per second.
inline constexpr double kScriptFrame = 1.0 / 30.0;

// n frames of kScriptFrame, each after the clock has moved on by one: a frame sees
// the time at its end, as it does on a phone. The game's first frame after a start
// is played this way too, before a script's first command.
void playFrames(ScriptHost& host, int n);

struct ScriptResult {
  bool ok = true;
  int line = 0;        // line of the failing command
  std::string error;   // what went wrong
};

// Opens a script for runScript; false with a message for a player when the
// path is a folder or cannot be read.
bool openScript(const std::filesystem::path& path, std::ifstream& into, std::string* error);

// Runs every command of `script` on a game that has started and played its first
// frame; relative dump paths are taken from `baseDir` (the entry points give the
// current folder). Stops at the first command that cannot run.
ScriptResult runScript(std::istream& script, ScriptHost& host,
                       const std::filesystem::path& baseDir);

}  // namespace qh::game
