// Rebuilding the saved town at start, platforms first so every piece finds the
// neighbours it adapts to already standing.
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "game/piece_kinds.hpp"

using namespace qh;

// Only the cells a tap can fill come back: a piece on the outer ring (0 or 39, never
// placed by the game) would look for neighbours outside the grid.
void Admin::buildInit() {
  constexpr int last = 38;
  for (int Z = 1; Z <= last; ++Z)
    for (int X = 1; X <= last; ++X)
      if (cubesByt(X, 0, Z) == 50) newCube0Init(X, Z);

  for (int Y = 1; Y < GY; ++Y)
    for (int Z = 1; Z <= last; ++Z)
      for (int X = 1; X <= last; ++X) {
        const int c = cubesByt(X, Y, Z);
        if (c >= 100)
          newRoofInit(X, Y, Z);
        else if (c >= 50)
          newCubeInit(X, Y, Z);
        else if (c == 0)
          continue;
        else if (c == 49)
          newRailingInit(X, Y, Z);
        else
          newOrnamentInit(X, Y, Z);
      }
}

namespace {

// The piece its cell code names, copied from its kind's template and made as saved.
void rebuildPiece(Admin& a, int X, int Y, int Z) {
  const game::PieceKind* kind = game::pieceKindForCell(a.cubesByt(X, Y, Z), Y);
  if (!kind || !kind->prefab) return;  // no piece has this code
  const PrefabRef& prefab = a.*(kind->prefab);
  if (!prefab) return;
  GameObject& obj = a.engine().instantiate(prefab, vec3(X, Y, Z), quat(1, 0, 0, 0), a.Town.get());
  a.cubes(X, Y, Z) = obj.handle();
  if (kind->buildInit) kind->buildInit(obj);
  a.calculateCrowns(1);
}

}  // namespace

void Admin::newCube0Init(int X, int Z) { rebuildPiece(*this, X, 0, Z); }
void Admin::newCubeInit(int X, int Y, int Z) { rebuildPiece(*this, X, Y, Z); }
void Admin::newRailingInit(int X, int Y, int Z) { rebuildPiece(*this, X, Y, Z); }
void Admin::newOrnamentInit(int X, int Y, int Z) { rebuildPiece(*this, X, Y, Z); }
void Admin::newRoofInit(int X, int Y, int Z) { rebuildPiece(*this, X, Y, Z); }
