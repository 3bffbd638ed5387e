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

// The town: its grid, the templates its pieces are copied from, the rebuild of
// the saved town, the placements a tap runs, and undo and redo. Its builds run
// on the host component the controller wires it to; everything else it needs
// comes through its reach.
//
// The root object every piece hangs under keeps its name `Town`, as the scene
// and the dump know it. A class may have a data member of its own name only
// while it declares no constructor, so Town declares none: its vectors get
// their sizes where they are declared, and `wire` hands it the rest.
class Town : public qh::TownGrid, public qh::world::PieceTemplates {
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

  // The component whose sequences run the builds (its engine makes the pieces),
  // and what the town reaches of the rest of the game.
  void wire(qh::Component& host, qh::world::TownReach& reach);
  qh::Component& host() const;
  qh::world::TownReach& reach() const;
  qh::Engine& engine() const;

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
  qh::Component* host_ = nullptr;
  qh::world::TownReach* reach_ = nullptr;
};
