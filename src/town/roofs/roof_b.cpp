// Roof B: a free side on the axis from the camera, else on the other axis, else
// refused; it falls toward that side (the minus side when both are free) and keeps
// the roofs C around it, diagonals included, in step with it.
#include "town/roofs/roof_b.hpp"

#include "town/piece_cells.hpp"
#include "town/roofs/roof_c.hpp"

using namespace qh;

bool RoofB::axisFits() {
  const int dx = rotation == 0 ? 1 : 0, dz = rotation == 0 ? 0 : 1;
  bool fits = false;
  if (roofs::freeSide(town(), X + dx, Y, Z + dz)) {
    angle = rotation == 0 ? 270 : 180;
    fits = true;
  }
  if (roofs::freeSide(town(), X - dx, Y, Z - dz)) {
    angle = rotation == 0 ? 90 : 0;
    fits = true;
  }
  return fits;
}

// The single slope at `angle` with its tile, its trims put on the faces they lie on.
void RoofB::makeShape() {
  makeModel(1, angle, true);
  if (!roofParts) return;
  auto& e = roofParts->Edge;
  switch (angle) {
    case 90: e = {e[1], e[2], e[3], e[0]}; break;
    case 180: std::swap(e[1], e[3]); break;
    case 270: e = {e[3], e[0], e[1], e[2]}; break;
    default: break;
  }
}

void RoofB::calculate() {
  makeShape();
  const Town& a = town();
  // The trimmed faces first, in face order, then the two faces it slopes over:
  // a roof C there counts this roof as closing and must hear of it too.
  const int first = (angle / 90) % 2 == 0 ? 1 : 0;
  for (int k : {first, first + 2, 1 - first, 3 - first}) {
    const int nx = X + pieces::faceX[k], nz = Z + pieces::faceZ[k];
    const uint8_t c = a.cubesByt(nx, Y, nz);
    if (c <= 47) {
      refreshEdge(k);
    } else if (c == cell::roofC) {
      if (auto* r = pieceAt<RoofC>(nx, Y, nz)) r->recalculate();
    } else if (c == cell::roofB || c == cell::roofA) {
      roofs::refreshEdge(a, nx, Y, nz, pieces::opposite(k));
    }
  }
  coverBlockBelow();
  roofs::refreshDiagonals(a, X, Y, Z);
  tryB = false;
}

void RoofB::buildInit() {
  findCell();
  rotation = static_cast<uint8_t>(town().rotations(X, Y, Z) % 2);
  tryB = false;
  // Neither side free any more: the slope stays as the piece was made.
  axisFits();
  makeShape();
  const int first = (angle / 90) % 2 == 0 ? 1 : 0;
  refreshEdge(first);
  refreshEdge(first + 2);
}

void RoofB::destroy(bool save) { removeRoof(save, 0.0f, true); }
