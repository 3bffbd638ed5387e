// What the three roof kinds share: registering in the grid, the construction, the
// model, the trims toward the neighbours and the removal.
#include "town/roofs/roof.hpp"

#include "engine/engine.hpp"
#include "town/cube.hpp"
#include "town/piece_cells.hpp"
#include "town/roofs/roof_c.hpp"
#include "save/player_data.hpp"

using namespace qh;

namespace {

// Set when a roof changed the saved town after the save of the tap behind it.
bool townUnsaved = false;

void showFloorBelow(const Town& t, int X, int Y, int Z, bool shown) {
  if (Y < 2 || !pieces::isBlock(t.code(X, Y - 1, Z))) return;
  if (auto* b = t.pieceAt<::cube>(X, Y - 1, Z)) pieces::setShown(b->Floor, shown);
}

RoofBase* roofAt(const Town& t, int x, int y, int z) { return t.pieceAt<RoofBase>(x, y, z); }

}  // namespace

namespace roofs {

bool freeSide(const Town& t, int x, int y, int z) {
  return !isBlockOrHigher(t.code(x, y, z)) && !isBlock(t.code(x, y - 1, z));
}

void refreshEdge(const Town& t, int x, int y, int z, int face) {
  const uint8_t c = t.code(x, y, z);
  if (c != cell::roofB && c != cell::roofA) return;
  if (RoofBase* r = roofAt(t, x, y, z)) r->refreshEdge(face);
}

void refreshDiagonals(const Town& t, int x, int y, int z) {
  // Always in the order (X+1, Z-1), (X+1, Z+1), (X-1, Z+1), (X-1, Z-1).
  static constexpr int dx[4] = {1, 1, -1, -1};
  static constexpr int dz[4] = {-1, 1, 1, -1};
  for (int k = 0; k < 4; ++k) {
    if (t.code(x + dx[k], y, z + dz[k]) != cell::roofC) continue;
    RoofC* r = t.pieceAt<RoofC>(x + dx[k], y, z + dz[k]);
    if (r && (r->level == 4 || r->level == 1)) r->recalculate();
  }
}

void tellNeighbour(const Town& t, int x, int y, int z, int face) {
  const int nx = x + pieces::faceX[face], nz = z + pieces::faceZ[face];
  switch (t.code(nx, y, nz)) {
    case cell::roofC:
      if (auto* r = t.pieceAt<RoofC>(nx, y, nz)) r->recalculate();
      break;
    case cell::roofB:
    case cell::roofA:
      refreshEdge(t, nx, y, nz, pieces::opposite(face));
      break;
    default:
      break;
  }
}

// The town whose build asks is standing, so its grids are the ones the store saves.
void saveChanges(Town&) {
  if (!townUnsaved) return;
  townUnsaved = false;
  PlayerData::SaveCubes();
}

}  // namespace roofs

void RoofBase::changedTown() { townUnsaved = true; }

void RoofBase::findCell() { pieces::takeCell(*this); }

void RoofBase::registerCell(uint8_t orientation) {
  Town& a = town();
  a.cubes(X, Y, Z) = gameObject().handle();
  a.cubesByt(X, Y, Z) = a.reach().type();
  a.colors(X, Y, Z) = a.reach().color();
  a.specials(X, Y, Z) = a.reach().special();
  a.rotations(X, Y, Z) = orientation;
}

void RoofBase::makeModel(int kind, int yaw, bool withTile) {
  const Town* a = &town();
  if (roofObj) roofObj->destroy();
  roofObj.reset();
  roofParts.reset();
  if (kind < 0 || static_cast<size_t>(kind) >= a->roofs.size() || !a->roofs[static_cast<size_t>(kind)])
    return;
  GameObject& model = engine().instantiate(a->roofs[static_cast<size_t>(kind)], gameObject().position(),
                                           yawRotation(static_cast<float>(yaw)), &gameObject());
  roofObj = model.handle();
  RoofParts* parts = model.getComponent<RoofParts>();
  roofParts = parts;
  if (!parts) return;
  const uint8_t col = a->colors(X, Y, Z);
  if (withTile)
    parts->createTile(*a, a->specials(X, Y, Z), col);
  else
    parts->paint(*a, col);
}

void RoofBase::refreshEdge(int face) {
  if (!roofParts || !trimsFace(face)) return;
  const uint8_t c = code(X + pieces::faceX[face], Y, Z + pieces::faceZ[face]);
  pieces::setShown(roofParts->Edge[static_cast<size_t>(face)], c <= 47);
}

void RoofBase::coverBlockBelow() { showFloorBelow(town(), X, Y, Z, false); }

void RoofBase::removeRoof(bool save, float debrisDrop, bool diagonals) {
  Town& a = town();
  clearCell(X, Y, Z);
  for (int face = 0; face < 4; ++face) roofs::tellNeighbour(a, X, Y, Z, face);
  showFloorBelow(a, X, Y, Z, true);
  if (diagonals) roofs::refreshDiagonals(a, X, Y, Z);
  a.reach().calculateCrowns(-1);
  spawn(a.debrisPref, vec3(X, Y - debrisDrop, Z));
  if (save) {
    a.reach().makeSoundDestroy();
    PlayerData::SaveCubes();
  }
  gameObject().destroy();
}

void AxisRoof::build() {
  findCell();
  roofObj.reset();
  triedOther() = false;
  rotation = town().reach().rotation();
  startSequence(getAngle());
}

Sequence AxisRoof::getAngle() {
  fold();
  if (axisFits()) {
    co_await construction(rotation);
  } else if (triedOther()) {
    // Refused before the placement counts it: the crown it is about to get is
    // given back, and nothing was written to the grid.
    town().reach().calculateCrowns(-1);
    gameObject().destroy();
  } else {
    triedOther() = true;
    rotation = static_cast<uint8_t>(rotation + 1);
    startSequence(getAngle());
  }
}

void AxisRoof::rebuild() {
  for (;;) {
    fold();
    if (axisFits()) {
      uint8_t& saved = town().rotations(X, Y, Z);
      if (saved != rotation) changedTown();
      saved = rotation;
      calculate();
      return;
    }
    if (triedOther()) {
      changedTown();
      destroy(false);
      return;
    }
    triedOther() = true;
    rotation = static_cast<uint8_t>(rotation + 1);
  }
}

Sequence RoofBase::construction(uint8_t orientation) {
  // A roof C runs this on the controller, which may outlive the roof, so every
  // step after the wait checks that the roof still stands.
  Handle<RoofBase> self(this);
  registerCell(orientation);
  Town& t = town();
  co_await pieces::construction(t, vec3(X, Y, Z));
  if (RoofBase* r = self.get()) r->calculate();
  roofs::saveChanges(t);
}
