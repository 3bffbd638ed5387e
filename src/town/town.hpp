#pragma once
#include <cstdint>
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/render_data.hpp"
#include "engine/sequence.hpp"
#include "town/town_history.hpp"
#include "world/piece_kinds.hpp"
#include "world/town_grid.hpp"
#include "world/town_reach.hpp"
#include "world/subsystem.hpp"

// The town: its grid, the templates its pieces are copied from, the rebuild of
// the saved town, the placements a tap runs, and undo and redo. Its builds run
// on the host component the controller wires it to; everything else it needs
// comes through its reach.
//
// The root object every piece hangs under keeps its name `Town`, as the scene
// and the dump know it. A class may have a data member of its own name only
// while it declares no constructor, so Town declares none: its vectors get
// their sizes where they are declared, and `wire` hands it the rest.
//
// Invariants. Every piece and every caller may rely on these:
//
//   * The grid and the pieces agree once a tap's call returns: a cell's code in
//     `cubesByt` is not empty exactly while `cubes` holds the piece standing
//     there. A piece clears its own cell before its neighbours adapt, so they
//     see the gap. (A roof A or B registers its cell when its search for an
//     axis ends, still inside the placement's call, or goes unregistered.)
//   * Every piece the town copies (`copyAt`) is told its town before its build
//     or buildInit runs, and asks no one else for it (`pieces::TownPiece`). The
//     box, the smoke and the debris are effects, not pieces: they know no town.
//   * `building` holds for the two seconds of a construction and no longer;
//     `pieces::construction` alone sets and clears it, and no tap places or
//     steps the history while it holds.
//   * Each piece standing binds one crown and 1000 gold: its placement or
//     rebuild counts +1 through the reach, its removal -1. A rebuild of the
//     whole town (start, undo, redo) starts the count from nothing.
//   * The history's settled town is the grid as it stood after the last start,
//     step or recorded change; `settlingChange_` marks the one settle under
//     way, and a step's own rebuild, which holds it, records nothing.
//   * The town is wired once, before anything asks it; every sequence it
//     starts runs on its host, which owns the town, so none outlives it.
class Town : public qh::TownGrid,
             public qh::world::PieceTemplates,
             public qh::world::Subsystem<qh::world::TownReach> {
 public:
  using GO = qh::Handle<qh::GameObject>;

  // ---- pieces and their parts ----
  GO Town;
  qh::PrefabRef boxPref, smokePref, debrisPref;
  std::vector<qh::PrefabRef> walls = std::vector<qh::PrefabRef>(12);
  std::vector<qh::PrefabRef> wallsSp = std::vector<qh::PrefabRef>(5);
  std::vector<qh::PrefabRef> tiles = std::vector<qh::PrefabRef>(5);
  std::vector<qh::PrefabRef> roofs = std::vector<qh::PrefabRef>(5);
  std::vector<qh::PrefabRef> ornaments = std::vector<qh::PrefabRef>(4);
  qh::PrefabRef plataform1, plataform2;
  std::vector<qh::MaterialRef> textures = std::vector<qh::MaterialRef>(12);  // by colour index
  // A piece is going up: no other tap lands meanwhile.
  bool building = false;

  // ---- town rebuild ----
  void buildInit();

  // ---- placement ----
  void newCube0(int X, int Z, int x, int z);
  void newCube(int X, int Y, int Z, int x, int y, int z);
  void newRoof(int X, int Y, int Z, int x, int y, int z);
  void newRailing(int X, int Y, int Z, int x, int y, int z);
  void newOrnament(int X, int Y, int Z, int x, int y, int z);

  // ---- undo and redo ----
  // The last town changes of this session; empty at each start and after a trade.
  qh::TownHistory history;
  GO ButtonUndo, ButtonRedo;
  void buttonUndo();
  void buttonRedo();
  // A piece came or went: once the town settles, that is one step to undo.
  void townChanged();
  void refreshHistoryButtons();

 private:
  // A copy of a piece's template in cell (X, Y, Z) under the root, told its town.
  qh::GameObject& copyAt(const qh::PrefabRef& prefab, int X, int Y, int Z);
  void rebuildPiece(int X, int Y, int Z);
  qh::Sequence settleTownChange();
  void stepHistory(bool back);
  bool settlingChange_ = false;
};
