#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace qh {
class Engine;
}

// Replaying a session from a script, one command per line (docs/scripting.md).
namespace qh::game {

// What a script drives: the running game on a controlled clock.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual Engine& engine() = 0;
  virtual void setClock(int64_t unixSeconds) = 0;
  // n frames of 1/30 s; the clock follows.
  virtual void frames(int n) = 0;
  // Quits and starts again from the same save folder.
  virtual void restart() = 0;
  // Device settings the next start sees.
  virtual void setMemoryMB(int mb) = 0;
  virtual void setSystemLanguage(const std::string& language) = 0;
};

struct ScriptResult {
  bool ok = true;
  int line = 0;        // line of the failing command
  std::string error;   // what went wrong
};

// Runs every command of `script`; relative dump paths are taken from `baseDir`.
// Stops at the first command that cannot run.
ScriptResult runScript(std::istream& script, ScriptHost& host,
                       const std::filesystem::path& baseDir);

}  // namespace qh::game
