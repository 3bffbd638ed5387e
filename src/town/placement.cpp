// Turning a tap into a new piece: each kind checks its cell, writes the town grid,
// starts its build on the controller (roofs A and B run their own), binds 1000 gold
// and saves the town.
#include "town/cube.hpp"
#include "town/cube0.hpp"
#include "town/ornament.hpp"
#include "town/piece_cells.hpp"
#include "town/railing.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "town/roofs/roof_a.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/roof_c.hpp"
#include "save/player_data.hpp"

using namespace qh;

namespace {

GameObject& copyAt(Admin& a, const PrefabRef& prefab, int X, int Y, int Z) {
  return a.engine().instantiate(prefab, vec3(X, Y, Z), quat(1, 0, 0, 0), a.Town.get());
}

void writeCell(Admin& a, int X, int Y, int Z, uint8_t code, uint8_t color, uint8_t special,
               uint8_t rotation) {
  a.cubesByt(X, Y, Z) = code;
  a.colors(X, Y, Z) = color;
  a.specials(X, Y, Z) = special;
  a.rotations(X, Y, Z) = rotation;
}

}  // namespace

void Admin::newCube0(int X, int Z, int x, int z) {
  const int X1 = X + x, Z1 = Z + z;
  if (!inGrid(X1, Z1) || cubesByt(X1, 0, Z1) != cell::empty || !seaPaltaform) return;
  GameObject& obj = copyAt(*this, seaPaltaform, X1, 0, Z1);
  cubes(X1, 0, Z1) = obj.handle();
  writeCell(*this, X1, 0, Z1, cell::platform, 1, 0, 0);
  if (auto* piece = obj.getComponent<cube0>()) startSequence(piece->build());
  economy.calculateCrowns(1);
  PlayerData::SaveCubes();
}

void Admin::newCube(int X, int Y, int Z, int x, int y, int z) {
  const int X1 = X + x, Y1 = Y + y, Z1 = Z + z;
  if (!inGrid(X1, Z1) || Y1 < 1 || Y1 > 9 || cubesByt(X1, Y1, Z1) != cell::empty || !cubePref) return;
  GameObject& obj = copyAt(*this, cubePref, X1, Y1, Z1);
  cubes(X1, Y1, Z1) = obj.handle();
  writeCell(*this, X1, Y1, Z1, type, color, special, special != 0 ? rotation : 0);
  if (auto* piece = obj.getComponent<cube>()) startSequence(piece->build());
  economy.calculateCrowns(1);
  if (special != 0) {
    // A special dresses one block only.
    if (ButtonSpecials) engine().tweenScale(*ButtonSpecials, vec3(1, 1, 0), 0.1);
    special = 0;
  }
  PlayerData::SaveCubes();
}

void Admin::newRoof(int X, int Y, int Z, int x, int y, int z) {
  const int X1 = X + x, Y1 = Y + y, Z1 = Z + z;
  if (!inGrid(X1, Z1) || Y1 < 2 || Y1 > 9) return;
  if (!pieces::isBlock(cubesByt(X1, Y1 - 1, Z1)) || cubesByt(X1, Y1, Z1) != cell::empty) return;
  switch (type) {
    case cell::roofA:
      if (!roofPrefA) return;
      if (auto* r = copyAt(*this, roofPrefA, X1, Y1, Z1).getComponent<RoofA>()) r->build();
      break;
    case cell::roofB:
      if (!roofPrefB) return;
      if (auto* r = copyAt(*this, roofPrefB, X1, Y1, Z1).getComponent<RoofB>()) r->build();
      break;
    case cell::roofC:
      if (!roofPrefC) return;
      if (auto* r = copyAt(*this, roofPrefC, X1, Y1, Z1).getComponent<RoofC>())
        startSequence(r->build());
      break;
    default:
      return;
  }
  economy.calculateCrowns(1);
  PlayerData::SaveCubes();
}

void Admin::newRailing(int X, int Y, int Z, int x, int y, int z) {
  const int X1 = X + x, Y1 = Y + y, Z1 = Z + z;
  if (!inGrid(X1, Z1) || Y1 < 2 || Y1 > 9) return;
  if (!pieces::isBlock(cubesByt(X1, Y1 - 1, Z1)) || cubesByt(X1, Y1, Z1) != cell::empty || !railingPref) return;
  GameObject& obj = copyAt(*this, railingPref, X1, Y1, Z1);
  cubes(X1, Y1, Z1) = obj.handle();
  writeCell(*this, X1, Y1, Z1, cell::railing, 1, 0, 0);
  if (auto* piece = obj.getComponent<Railing>()) startSequence(piece->build());
  economy.calculateCrowns(1);
  PlayerData::SaveCubes();
}

void Admin::newOrnament(int X, int Y, int Z, int x, int y, int z) {
  const int X1 = X + x, Y1 = Y + y, Z1 = Z + z;
  if (!inGrid(X1, Z1) || Y1 != 1 || cubesByt(X1, 1, Z1) != cell::empty || !ornamentPref) return;
  GameObject& obj = copyAt(*this, ornamentPref, X1, 1, Z1);
  cubes(X1, 1, Z1) = obj.handle();
  writeCell(*this, X1, 1, Z1, type, color, 0, 0);
  if (auto* piece = obj.getComponent<Ornament>()) startSequence(piece->build());
  economy.calculateCrowns(1);
  PlayerData::SaveCubes();
}

bool Admin::IsPointerOverUIOject() {
  Engine* e = Engine::currentOrNull();
  return e && e->pointerOverUI();
}
