#include "app/game_script.hpp"

#include <cstdio>
#include <filesystem>

#include "save/player_data.hpp"

namespace qh::app {

bool runScriptFile(std::istream& script, const std::string& name, game::ScriptHost& host) {
  const game::ScriptResult r = game::runScript(script, host, std::filesystem::current_path());
  if (!r.ok) {
    std::fprintf(stderr, "quayholm: %s:%d: %s\n", name.c_str(), r.line, r.error.c_str());
    return false;
  }
  // A session whose last changes never reached the folder did not do its work.
  PlayerData::waitDurable();
  if (PlayerData::status().failing) {
    std::fprintf(stderr, "quayholm: %s: the last changes could not be saved (%s)\n", name.c_str(),
                 PlayerData::status().failFile.c_str());
    return false;
  }
  return true;
}

}  // namespace qh::app
