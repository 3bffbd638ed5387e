#pragma once
// A scripted session, for the window and --headless alike.
#include <istream>
#include <string>

#include "game/script.hpp"

namespace qh::app {

// Replays the script `name` on the started game; a relative dump path starts in
// the current folder. False, with "quayholm: FILE:LINE: reason" on stderr, at the
// first command that cannot run, or when the session's last save failed.
bool runScriptFile(std::istream& script, const std::string& name, game::ScriptHost& host);

}  // namespace qh::app
