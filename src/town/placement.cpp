// Turning a tap into a new piece: each kind checks its cell, writes the town grid,
// starts its build on the controller (roofs A and B run their own), binds 1000 gold
// and saves the town.
#include "town/cube.hpp"
#include "town/cube0.hpp"
#include "town/ornament.hpp"
#include "town/piece_cells.hpp"
#include "town/railing.hpp"
#include "town/town.hpp"
#include "engine/engine.hpp"
#include "town/roofs/roof_a.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/roof_c.hpp"
#include "save/player_data.hpp"

using namespace qh;

namespace {

// The four grids describe one cell together, so they are written together. Callers do this before
// starting the build: the cell is taken at once, although construction lasts two seconds, and the
// save that ends the tap already holds the piece.
void writeCell(::Town& a, int X, int Y, int Z, uint8_t code, uint8_t color, uint8_t special,
               uint8_t rotation) {
  a.cubesByt(X, Y, Z) = code;
  a.colors(X, Y, Z) = color;
  a.specials(X, Y, Z) = special;
  a.rotations(X, Y, Z) = rotation;
}

}  // namespace

GameObject& Town::copyAt(const PrefabRef& prefab, int X, int Y, int Z) {
  GameObject& obj = engine().instantiate(prefab, vec3(X, Y, Z), quat(1, 0, 0, 0), Town.get());
  // The town is handed over before the caller starts any build, because the builds reach the grid
  // and the controller through it.
  if (auto* piece = obj.getComponent<pieces::TownPiece>()) piece->setTown(*this);
  return obj;
}

void Town::newCube0(int X, int Z, int x, int z) {
  const int X1 = X + x, Z1 = Z + z;
  // The bounds test comes first so that the grid is read only inside its range. X, Z is the tapped
  // cell and x, z the step from it: X = 3 with x = 1 targets column 4.
  if (!inGrid(X1, Z1) || cubesByt(X1, 0, Z1) != cell::empty || !seaPaltaform) return;
  GameObject& obj = copyAt(seaPaltaform, X1, 0, Z1);
  cubes(X1, 0, Z1) = obj.handle();
  writeCell(*this, X1, 0, Z1, cell::platform, 1, 0, 0);
  if (auto* piece = obj.getComponent<cube0>()) host().startSequence(piece->build());
  reach().calculateCrowns(1);
  PlayerData::SaveCubes();
}

void Town::newCube(int X, int Y, int Z, int x, int y, int z) {
  const int X1 = X + x, Y1 = Y + y, Z1 = Z + z;
  if (!inGrid(X1, Z1) || Y1 < 1 || Y1 > 9 || cubesByt(X1, Y1, Z1) != cell::empty || !cubePref) return;
  GameObject& obj = copyAt(cubePref, X1, Y1, Z1);
  cubes(X1, Y1, Z1) = obj.handle();
  const uint8_t special = reach().special();
  // A plain cube stores rotation 0; only a special one keeps the controller's rotation.
  writeCell(*this, X1, Y1, Z1, reach().type(), reach().color(), special, special != 0 ? reach().rotation() : 0);
  if (auto* piece = obj.getComponent<cube>()) host().startSequence(piece->build());
  reach().calculateCrowns(1);
  // Spent last, after the cell has taken the special and its rotation from the controller.
  if (special != 0) reach().specialSpent();
  PlayerData::SaveCubes();
}

void Town::newRoof(int X, int Y, int Z, int x, int y, int z) {
  const int X1 = X + x, Y1 = Y + y, Z1 = Z + z;
  if (!inGrid(X1, Z1) || Y1 < 2 || Y1 > 9) return;
  // With Y1 at least 2, the support looked up here is at level 1 or higher, so a roof never rests
  // on the level 0 platform.
  if (!pieces::isBlock(cubesByt(X1, Y1 - 1, Z1)) || cubesByt(X1, Y1, Z1) != cell::empty) return;
  switch (reach().type()) {
    case cell::roofA:
      if (!roofPrefA) return;
      // No grid write here: the roof registers its own cell once an axis fits. If neither axis
      // fits, it takes one crown back and destroys itself during this call, and the +1 below
      // brings the count back to where it was.
      if (auto* r = copyAt(roofPrefA, X1, Y1, Z1).getComponent<RoofA>()) r->build();
      break;
    case cell::roofB:
      if (!roofPrefB) return;
      if (auto* r = copyAt(roofPrefB, X1, Y1, Z1).getComponent<RoofB>()) r->build();
      break;
    case cell::roofC:
      if (!roofPrefC) return;
      if (auto* r = copyAt(roofPrefC, X1, Y1, Z1).getComponent<RoofC>())
        host().startSequence(r->build());
      break;
    default:
      // A type that is no roof leaves before the crown count and the save.
      return;
  }
  reach().calculateCrowns(1);
  PlayerData::SaveCubes();
}

void Town::newRailing(int X, int Y, int Z, int x, int y, int z) {
  const int X1 = X + x, Y1 = Y + y, Z1 = Z + z;
  if (!inGrid(X1, Z1) || Y1 < 2 || Y1 > 9) return;
  // Like a roof, a railing needs a block directly below and an empty cell; unlike roofs A and B it
  // cannot be refused later, so its cell is written here.
  if (!pieces::isBlock(cubesByt(X1, Y1 - 1, Z1)) || cubesByt(X1, Y1, Z1) != cell::empty || !railingPref) return;
  GameObject& obj = copyAt(railingPref, X1, Y1, Z1);
  cubes(X1, Y1, Z1) = obj.handle();
  writeCell(*this, X1, Y1, Z1, cell::railing, 1, 0, 0);
  if (auto* piece = obj.getComponent<Railing>()) host().startSequence(piece->build());
  reach().calculateCrowns(1);
  PlayerData::SaveCubes();
}

void Town::newOrnament(int X, int Y, int Z, int x, int y, int z) {
  const int X1 = X + x, Y1 = Y + y, Z1 = Z + z;
  // Ornaments stand at level 1 only, so the level is fixed from here on.
  if (!inGrid(X1, Z1) || Y1 != 1 || cubesByt(X1, 1, Z1) != cell::empty || !ornamentPref) return;
  GameObject& obj = copyAt(ornamentPref, X1, 1, Z1);
  cubes(X1, 1, Z1) = obj.handle();
  writeCell(*this, X1, 1, Z1, reach().type(), reach().color(), 0, 0);
  if (auto* piece = obj.getComponent<Ornament>()) host().startSequence(piece->build());
  reach().calculateCrowns(1);
  PlayerData::SaveCubes();
}
