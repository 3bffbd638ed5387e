#include "app/game_script.hpp"

#include <cstdio>
#include <filesystem>

namespace qh::app {

bool runScriptFile(std::istream& script, const std::string& name, game::ScriptHost& host) {
  const game::ScriptResult r = game::runScript(script, host, std::filesystem::current_path());
  if (!r.ok) std::fprintf(stderr, "quayholm: %s:%d: %s\n", name.c_str(), r.line, r.error.c_str());
  return r.ok;
}

}  // namespace qh::app
