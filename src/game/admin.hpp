#pragma once
#include <optional>

#include "economy/economy.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "engine/ui.hpp"
#include "game/ambience_wiring.hpp"
#include "game/economy_wiring.hpp"
#include "game/hints_wiring.hpp"
#include "game/menus_wiring.hpp"
#include "game/tools_wiring.hpp"
#include "game/town_wiring.hpp"
#include "game/visit_wiring.hpp"
#include "save/player_data.hpp"
#include "town/town.hpp"
#include "ui/ambience.hpp"
#include "ui/hints.hpp"
#include "ui/menus.hpp"
#include "ui/tools.hpp"
#include "ui/visit.hpp"

// The game controller: one per scene, reached through Admin::admin by the scene,
// the entry points, the script runner and the tests (never by a subsystem). It
// holds the seven subsystems, each of which owns its state, and wires each to
// its reach: the adapter beside it (game/*_wiring) through which it asks the
// others for what they own. Of its own it has only the start-up: `created`
// wires and opens the save folder, `start` loads the saves into the subsystems
// in the order they have always been read and written, `startLevel` follows a
// second later.
class Admin : public qh::Component {
 public:
  using GO = qh::Handle<qh::GameObject>;
  using Image = qh::Handle<qh::UIImage>;
  using Text = qh::Handle<qh::UIText>;

  static Admin* admin;

  Admin();
  ~Admin() override;

  // ---- the subsystems, each with its wiring ----
  // The town: grid, pieces, placement, undo and redo.
  Town town;
  TownWiring townWiring{*this};

  // The tool in hand, the tool bar, the palettes.
  Tools tools;
  ToolsWiring toolsWiring{*this};

  // The menu, languages, credits, the sound switch, the rating prompt, the save banner.
  Menus menus;
  MenusWiring menusWiring{*this};

  // The main interface, the panels' convention, the hint pointers, the tutorial.
  Hints hints;
  HintsWiring hintsWiring{*this};

  // The water, the music, the sounds.
  Ambience ambience;
  AmbienceWiring ambienceWiring{*this};

  // Gold, taxes, crowns, diamonds, levels, unlocks and the shop.
  Economy economy;
  EconomyWiring economyWiring{*this};

  // Sharing, visiting a shared town, photo mode, the album.
  Visit visit;
  VisitWiring visitWiring{*this};

  // ---- component hooks ----
  void created() override;
  void start() override;  // the start-up sequence
  // The start-up's frame reads each save file once.
  std::optional<qh::PlayerData::ReadOnce> startupReads;

  qh::Sequence startLevel();

  // True while the finger is over the interface: a tap there is not for the town.
  static bool IsPointerOverUIOject();
};
