#pragma once
#include <string>

#include "game/json.hpp"

class Admin;
class cube0;
class cube;
class Railing;
class Ornament;
class RoofBase;

namespace qh {
class Engine;
class GameObject;
}

// The game state as JSON: economy, tool, every non-empty cell, every piece with
// what it shows, panels, hint pointers, locks, camera. Keys once written stay.
namespace qh::game {

std::string stateJson(const Engine& engine, const Admin& admin);

// The dump's name for the kind of piece on an object: "platform", "block",
// "railing", "ornament", "roofA", "roofB", "roofC", else "unknown".
const char* kindName(const GameObject& piece);

// What each piece shows, one function per kind; each writes the keys of one piece
// object that is already open.
void dumpPlatform(Json& j, const cube0& piece);
void dumpBlock(Json& j, const cube& piece);
void dumpRailing(Json& j, const Railing& piece);
void dumpOrnament(Json& j, const Ornament& piece);
void dumpRoof(Json& j, const RoofBase& piece);

}  // namespace qh::game
