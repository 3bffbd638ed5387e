// Rebuilding the saved town at start, platforms first so every piece finds the
// neighbours it adapts to already standing.
#include "pieces/cube.hpp"
#include "pieces/cube0.hpp"
#include "pieces/ornament.hpp"
#include "pieces/railing.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "roofs/roof_a.hpp"
#include "roofs/roof_b.hpp"
#include "roofs/roof_c.hpp"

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

template <class C>
void rebuildPiece(Admin& a, const PrefabRef& prefab, int X, int Y, int Z) {
  if (!prefab) return;
  GameObject& obj = a.engine().instantiate(prefab, vec3(X, Y, Z), quat(1, 0, 0, 0), a.Town.get());
  a.cubes(X, Y, Z) = obj.handle();
  if (auto* piece = obj.getComponent<C>()) piece->buildInit();
  a.calculateCrowns(1);
}

}  // namespace

void Admin::newCube0Init(int X, int Z) { rebuildPiece<cube0>(*this, seaPaltaform, X, 0, Z); }

void Admin::newCubeInit(int X, int Y, int Z) { rebuildPiece<cube>(*this, cubePref, X, Y, Z); }

void Admin::newRailingInit(int X, int Y, int Z) {
  rebuildPiece<Railing>(*this, railingPref, X, Y, Z);
}

void Admin::newOrnamentInit(int X, int Y, int Z) {
  rebuildPiece<Ornament>(*this, ornamentPref, X, Y, Z);
}

void Admin::newRoofInit(int X, int Y, int Z) {
  switch (cubesByt(X, Y, Z)) {
    case 102: rebuildPiece<RoofA>(*this, roofPrefA, X, Y, Z); break;
    case 101: rebuildPiece<RoofB>(*this, roofPrefB, X, Y, Z); break;
    case 100: rebuildPiece<RoofC>(*this, roofPrefC, X, Y, Z); break;
    default: break;  // no roof has a higher code
  }
}
