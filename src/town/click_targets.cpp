#include "town/click_targets.hpp"

#include "town/cube.hpp"
#include "town/cube0.hpp"
#include "town/railing.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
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
  if (!a || Admin::IsPointerOverUIOject() || a->tapSpentOutsideTown()) return nullptr;
  if (a->building || !a->immobile) return nullptr;
  if (a->type == 0) {
    remove();
    return nullptr;
  }
  if (a->select) {
    a->colectGold();
    return nullptr;
  }
  if (a->checkCrowns()) {
    a->movePointerDiamonds();
    return nullptr;
  }
  if (a->checkGold()) {
    a->movePointerGold();
    return nullptr;
  }
  return a;
}

// Railing and roof faces: only side faces place, and never an ornament.
void placeBesideUpper(Admin& a, int X, int Y, int Z, int x, int y, int z) {
  if (y != 0) return;
  const int t = a.type;
  if (t >= 100)
    a.newRoof(X, Y, Z, x, 0, z);
  else if (t >= 50)
    a.newCube(X, Y, Z, x, 0, z);
  else if (t == 49)
    a.newRailing(X, Y, Z, x, 0, z);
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
  if (!a || Admin::IsPointerOverUIOject() || a->tapSpentOutsideTown()) return;
  if (a->building || !a->immobile || a->select) return;
  if (a->checkCrowns()) {
    a->movePointerDiamonds();
    return;
  }
  if (a->checkGold()) {
    a->movePointerGold();
    return;
  }
  if (a->type == 0) return;
  const vec3 p = gameObject().position();
  a->newCube0(roundToInt(p.x), roundToInt(p.z), 0, 0);
}

void Floor0::clicked() {
  cube0* c = cube.get();
  if (!c) return;
  Admin* a = screenTap([c] { c->destroy(); });
  if (!a) return;
  const int t = a->type;
  if (t >= 100 || t == 49) return;
  if (t >= 50)
    a->newCube(c->X, 0, c->Z, 0, 1, 0);
  else
    a->newOrnament(c->X, 0, c->Z, 0, 1, 0);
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
  const int t = a->type;
  if (t >= 100)
    a->newRoof(c->X, c->Y, c->Z, x, y, z);
  else if (t >= 50)
    a->newCube(c->X, c->Y, c->Z, x, y, z);
  else if (t == 49)
    a->newRailing(c->X, c->Y, c->Z, x, y, z);
  else
    a->newOrnament(c->X, c->Y, c->Z, x, y, z);
}

void WallR::clicked() { tapUpper(railing.get(), x, y, z); }
void WallRA::clicked() { tapUpper(roofA.get(), x, y, z); }
void WallRB::clicked() { tapUpper(roofB.get(), x, y, z); }
void WallRC::clicked() { tapUpper(roofC.get(), x, y, z); }
