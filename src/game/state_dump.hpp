#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/render_data.hpp"
#include "world/dump_parts.hpp"
#include "world/json.hpp"
#include "world/sky_report.hpp"

class Admin;

namespace qh {
class Engine;
}

// The game state as JSON: economy, tool, every non-empty cell, every piece with
// what it shows, panels, hint pointers, locks, camera. Keys once written stay.
namespace qh::game {

using world::Json;

std::string stateJson(const Engine& engine, const Admin& admin);

// The dump's name for the kind of piece on an object: "platform", "block",
// "railing", "ornament", "roofA", "roofB", "roofC", else "unknown".
const char* kindName(const GameObject& piece);

// Whether a part shows, one flag per part, a name or null (world/dump_parts.hpp).
using world::isShown;
using world::nameOrNull;
using world::shownList;

// What the sky shows (world/sky_report.hpp): the interface's sky presets fill it.
using world::SkyReport;

}  // namespace qh::game
