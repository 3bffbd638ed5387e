#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/render_data.hpp"
#include "world/dump_parts.hpp"
#include "world/json.hpp"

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

// What the sky shows, for the dump: presets 1 day, 2 sunset, 3 night, 4 rain, or
// 0 for none. The scene's sky presets fill it, on the object "PromotionManager".
class SkyReport {
 public:
  virtual ~SkyReport() = default;
  virtual int shownPreset() const = 0;
  // The preset the light is still easing toward, 0 once it has arrived.
  virtual int easingToward() const = 0;
};

}  // namespace qh::game
