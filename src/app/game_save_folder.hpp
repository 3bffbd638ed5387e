#pragma once
// Where the game keeps the player's town, for the window and --headless alike.
#include <filesystem>
#include <string>

namespace qh::app {

// The save folder: `override` when given, else $XDG_DATA_HOME/quayholm (an
// absolute XDG_DATA_HOME only), else ~/.local/share/quayholm. Empty when there is
// no home to put it in.
std::filesystem::path saveFolderFor(const std::string& override, const char* xdgDataHome, const char* home);

// Makes the folder and checks that the game may write in it, without touching
// any save file. False with a message a player can act on.
bool prepareSaveFolder(const std::filesystem::path& folder, std::string* error);

}  // namespace qh::app
