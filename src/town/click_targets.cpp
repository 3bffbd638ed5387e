#include "town/click_targets.hpp"

#include "town/cube.hpp"
#include "town/cube0.hpp"
#include "town/railing.hpp"
#include "town/town.hpp"
#include "engine/engine.hpp"
#include "world/piece_kinds.hpp"
#include "town/roofs/roof_a.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/roof_c.hpp"

using namespace qh;

namespace {

// The checks every piece face shares, in the order a tap meets them. Returns the
// town when the tap should go on to placement.
template <class Remove>
::Town* screenTap(::Town& t, Remove&& remove) {
  world::TownReach& r = t.reach();
  if (r.pointerOverInterface() || r.tapSpentOutsideTown()) return nullptr;
  if (t.building || !r.immobile()) return nullptr;
  if (r.type() == cell::empty) {
    remove();
    return nullptr;
  }
  if (r.select()) {
    r.colectGold();
    return nullptr;
  }
  if (r.checkCrowns()) {
    r.movePointerDiamonds();
    return nullptr;
  }
  if (r.checkGold()) {
    r.movePointerGold();
    return nullptr;
  }
  return &t;
}

// The piece the tool's code names, placed in the cell (X+x, Y+y, Z+z) beside
// the piece in (X, Y, Z) through its kind's placement.
void placeWithTool(::Town& t, int X, int Y, int Z, int x, int y, int z) {
  const world::PieceKind* kind = world::pieceKindForCell(t.reach().type(), 1);  // above the sea
  if (kind && kind->place) kind->place(t, X, Y, Z, x, y, z);
}

// Railing and roof faces: only side faces place, and never an ornament.
void placeBesideUpper(::Town& t, int X, int Y, int Z, int x, int y, int z) {
  if (y != 0 || isOrnament(t.reach().type())) return;
  placeWithTool(t, X, Y, Z, x, 0, z);
}

// A tap on a face of a railing or a roof: the delete tool takes the piece away.
template <class Piece>
void tapUpper(Piece* p, int x, int y, int z) {
  if (!p) return;
  ::Town* t = screenTap(p->town(), [p] { p->destroy(true); });
  if (t) placeBesideUpper(*t, p->X, p->Y, p->Z, x, y, z);
}

}  // namespace

void Base0::clicked() {
  if (!town) return;
  world::TownReach& r = town->reach();
  if (r.pointerOverInterface() || r.tapSpentOutsideTown()) return;
  if (town->building || !r.immobile() || r.select()) return;
  if (r.checkCrowns()) {
    r.movePointerDiamonds();
    return;
  }
  if (r.checkGold()) {
    r.movePointerGold();
    return;
  }
  if (r.type() == cell::empty) return;
  const vec3 p = gameObject().position();
  town->newCube0(roundToInt(p.x), roundToInt(p.z), 0, 0);
}

void Floor0::clicked() {
  cube0* c = cube.get();
  if (!c) return;
  ::Town* t = screenTap(c->town(), [c] { c->destroy(); });
  if (!t) return;
  // A deck takes a block or an ornament.
  const CellCode type = t->reach().type();
  if (isBlock(type) || isOrnament(type)) placeWithTool(*t, c->X, 0, c->Z, 0, 1, 0);
}

void Wall0::clicked() {
  cube0* c = cube.get();
  if (!c) return;
  ::Town* t = screenTap(c->town(), [c] { c->destroy(); });
  if (!t) return;
  t->newCube0(c->X, c->Z, x, z);
}

void Wall::clicked() {
  ::cube* c = Cube.get();
  if (!c) return;
  ::Town* t = screenTap(c->town(), [c] { c->destroy(); });
  if (!t) return;
  placeWithTool(*t, c->X, c->Y, c->Z, x, y, z);
}

void WallR::clicked() { tapUpper(railing.get(), x, y, z); }
void WallRA::clicked() { tapUpper(roofA.get(), x, y, z); }
void WallRB::clicked() { tapUpper(roofB.get(), x, y, z); }
void WallRC::clicked() { tapUpper(roofC.get(), x, y, z); }
