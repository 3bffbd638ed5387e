#include "town/click_targets.hpp"

#include "town/cube.hpp"
#include "town/cube0.hpp"
#include "town/railing.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "world/piece_kinds.hpp"
#include "town/roofs/roof_a.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/roof_c.hpp"

using namespace qh;

namespace {

// The checks every piece face shares, in the order a tap meets them. Returns the
// controller when the tap should go on to placement.
template <class Remove>
Admin* screenTap(Remove&& remove) {
  Admin* a = Admin::admin;
  if (!a || Admin::IsPointerOverUIOject() || a->visit.tapSpentOutsideTown()) return nullptr;
  if (a->building || !a->immobile) return nullptr;
  if (a->type == cell::empty) {
    remove();
    return nullptr;
  }
  if (a->select) {
    a->economy.colectGold();
    return nullptr;
  }
  if (a->economy.checkCrowns()) {
    a->movePointerDiamonds();
    return nullptr;
  }
  if (a->economy.checkGold()) {
    a->movePointerGold();
    return nullptr;
  }
  return a;
}

// The piece the tool's code names, placed in the cell (X+x, Y+y, Z+z) beside
// the piece in (X, Y, Z) through its kind's placement.
void placeWithTool(const Admin& a, int X, int Y, int Z, int x, int y, int z) {
  const world::PieceKind* kind = world::pieceKindForCell(a.type, 1);  // above the sea
  if (kind && kind->place) kind->place(X, Y, Z, x, y, z);
}

// Railing and roof faces: only side faces place, and never an ornament.
void placeBesideUpper(Admin& a, int X, int Y, int Z, int x, int y, int z) {
  if (y != 0 || isOrnament(a.type)) return;
  placeWithTool(a, X, Y, Z, x, 0, z);
}

// A tap on a face of a railing or a roof: the delete tool takes the piece away.
template <class Piece>
void tapUpper(Piece* p, int x, int y, int z) {
  if (!p) return;
  Admin* a = screenTap([p] { p->destroy(true); });
  if (a) placeBesideUpper(*a, p->X, p->Y, p->Z, x, y, z);
}

}  // namespace

void Base0::clicked() {
  Admin* a = Admin::admin;
  if (!a || Admin::IsPointerOverUIOject() || a->visit.tapSpentOutsideTown()) return;
  if (a->building || !a->immobile || a->select) return;
  if (a->economy.checkCrowns()) {
    a->movePointerDiamonds();
    return;
  }
  if (a->economy.checkGold()) {
    a->movePointerGold();
    return;
  }
  if (a->type == cell::empty) return;
  const vec3 p = gameObject().position();
  a->newCube0(roundToInt(p.x), roundToInt(p.z), 0, 0);
}

void Floor0::clicked() {
  cube0* c = cube.get();
  if (!c) return;
  Admin* a = screenTap([c] { c->destroy(); });
  if (!a) return;
  // A deck takes a block or an ornament.
  if (isBlock(a->type) || isOrnament(a->type)) placeWithTool(*a, c->X, 0, c->Z, 0, 1, 0);
}

void Wall0::clicked() {
  cube0* c = cube.get();
  if (!c) return;
  Admin* a = screenTap([c] { c->destroy(); });
  if (!a) return;
  a->newCube0(c->X, c->Z, x, z);
}

void Wall::clicked() {
  ::cube* c = Cube.get();
  if (!c) return;
  Admin* a = screenTap([c] { c->destroy(); });
  if (!a) return;
  placeWithTool(*a, c->X, c->Y, c->Z, x, y, z);
}

void WallR::clicked() { tapUpper(railing.get(), x, y, z); }
void WallRA::clicked() { tapUpper(roofA.get(), x, y, z); }
void WallRB::clicked() { tapUpper(roofB.get(), x, y, z); }
void WallRC::clicked() { tapUpper(roofC.get(), x, y, z); }
