// The town's wiring and the rebuild of the saved town at start, platforms first
// so every piece finds the neighbours it adapts to already standing.
#include "town/town.hpp"

#include <cassert>

#include "engine/engine.hpp"
#include "town/town_piece.hpp"
#include "world/piece_kinds.hpp"

using namespace qh;

// The piece its cell code names, copied from its kind's template and made as saved.
void Town::rebuildPiece(int X, int Y, int Z) {
  const world::PieceKind* kind = world::pieceKindForCell(cubesByt(X, Y, Z), Y);
  if (!kind || !kind->prefab) return;  // no piece has this code
  const PrefabRef& prefab = this->*(kind->prefab);
  if (!prefab) return;
  GameObject& obj = copyAt(prefab, X, Y, Z);
  cubes(X, Y, Z) = obj.handle();
  if (kind->buildInit) kind->buildInit(obj);
  reach().calculateCrowns(1);
}

// Level by level, so the sea level's platforms come first. Only the cells a tap
// can fill come back: a piece on the outer ring (never placed by the game) would
// look for neighbours outside the grid.
void Town::buildInit() {
  for (int Y = 0; Y < GY; ++Y)
    for (int Z = firstCell; Z <= lastCell; ++Z)
      for (int X = firstCell; X <= lastCell; ++X)
        if (cubesByt(X, Y, Z) != cell::empty) rebuildPiece(X, Y, Z);
}
