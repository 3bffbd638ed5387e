#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "economy/economy.hpp"
#include "engine/audio.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/render_data.hpp"
#include "engine/sequence.hpp"
#include "engine/ui.hpp"
#include "save/arrays.hpp"
#include "game/ambience_wiring.hpp"
#include "game/economy_wiring.hpp"
#include "game/hints_wiring.hpp"
#include "game/menus_wiring.hpp"
#include "game/tools_wiring.hpp"
#include "game/town_wiring.hpp"
#include "game/visit_wiring.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"
#include "town/town.hpp"
#include "ui/ambience.hpp"
#include "ui/hints.hpp"
#include "ui/menus.hpp"
#include "ui/tools.hpp"
#include "ui/visit.hpp"
#include "world/piece_kinds.hpp"
#include "world/town_grid.hpp"


// The game controller: owns every piece of game state and every reference into the
// scene. One per scene, reached through Admin::admin. The town (its grid, the
// pieces' templates, placement, undo and redo) is its member `town`.
class Admin : public qh::Component {
 public:
  using GO = qh::Handle<qh::GameObject>;
  using Image = qh::Handle<qh::UIImage>;
  using Text = qh::Handle<qh::UIText>;

  static Admin* admin;

  Admin();
  ~Admin() override;

  // ---- the town: grid, pieces, placement, undo and redo ----
  Town town;
  TownWiring townWiring{*this};

  // ---- the tool in hand, the tool bar, the palettes ----
  Tools tools;
  ToolsWiring toolsWiring{*this};

  Menus menus;
  MenusWiring menusWiring{*this};

  // ---- the main interface, the panels' convention, hint pointers, tutorial ----
  Hints hints;
  HintsWiring hintsWiring{*this};

  Ambience ambience;
  AmbienceWiring ambienceWiring{*this};

  // ---- the economy ----
  Economy economy;
  EconomyWiring economyWiring{*this};

  // ---- component hooks ----
  void created() override;
  void start() override;  // the start-up sequence
  // The start-up's frame reads each save file once.
  std::optional<qh::PlayerData::ReadOnce> startupReads;

  qh::Sequence startLevel();

  // ---- placement ----
  static bool IsPointerOverUIOject();

  // ---- sharing, visiting a shared town, photo mode, the album ----
  Visit visit;
  VisitWiring visitWiring{*this};
};
