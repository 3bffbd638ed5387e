// Rebuilding the saved town at start, platforms first so every piece finds the
// neighbours it adapts to already standing.
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "world/piece_kinds.hpp"

using namespace qh;

namespace {

// The piece its cell code names, copied from its kind's template and made as saved.
void rebuildPiece(Admin& a, int X, int Y, int Z) {
  const world::PieceKind* kind = world::pieceKindForCell(a.cubesByt(X, Y, Z), Y);
  if (!kind || !kind->prefab) return;  // no piece has this code
  const PrefabRef& prefab = a.*(kind->prefab);
  if (!prefab) return;
  GameObject& obj = a.engine().instantiate(prefab, vec3(X, Y, Z), quat(1, 0, 0, 0), a.Town.get());
  a.cubes(X, Y, Z) = obj.handle();
  if (kind->buildInit) kind->buildInit(obj);
  a.economy.calculateCrowns(1);
}

}  // namespace

// Level by level, so the sea level's platforms come first. Only the cells a tap
// can fill come back: a piece on the outer ring (never placed by the game) would
// look for neighbours outside the grid.
void Admin::buildInit() {
  for (int Y = 0; Y < GY; ++Y)
    for (int Z = firstCell; Z <= lastCell; ++Z)
      for (int X = firstCell; X <= lastCell; ++X)
        if (cubesByt(X, Y, Z) != cell::empty) rebuildPiece(*this, X, Y, Z);
}
