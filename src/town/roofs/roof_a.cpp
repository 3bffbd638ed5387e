// Roof A: the axis from the camera, the other axis when that one does not fit,
// refused when neither does; gables on the open faces along the axis.
#include "town/roofs/roof_a.hpp"

#include "town/piece_cells.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/roof_c.hpp"

using namespace qh;

// Both sides across the axis must be free: the slopes fall over them.
bool RoofA::axisFits() {
  const int dx = rotation == 0 ? 1 : 0, dz = rotation == 0 ? 0 : 1;
  return roofs::freeSide(town(), X + dx, Y, Z + dz) && roofs::freeSide(town(), X - dx, Y, Z - dz);
}

// The model along the axis, its gables put on the faces they lie on.
void RoofA::makeShape() {
  makeModel(0, rotation == 1 ? 90 : 0, false);
  if (rotation == 1 && roofParts) {
    auto& e = roofParts->Edge;
    e = {e[1], e[2], e[3], e[0]};
  }
}

void RoofA::calculate() {
  makeShape();
  const Town& a = town();
  for (int k = rotation == 1 ? 1 : 0; k < 4; k += 2) {
    const int nx = X + pieces::faceX[k], nz = Z + pieces::faceZ[k];
    const uint8_t c = a.cubesByt(nx, Y, nz);
    if (c <= 47) {
      refreshEdge(k);
    } else if (c == cell::roofC) {
      if (auto* r = pieceAt<RoofC>(nx, Y, nz)) r->recalculate();
    } else if (c == cell::roofB) {
      if (auto* r = pieceAt<RoofB>(nx, Y, nz)) r->rebuild();
    } else if (c == cell::roofA) {
      roofs::refreshEdge(a, nx, Y, nz, pieces::opposite(k));
    }
  }
  coverBlockBelow();
  tryA = false;
}

void RoofA::buildInit() {
  findCell();
  rotation = static_cast<uint8_t>(town().rotations(X, Y, Z) % 2);
  tryA = false;
  makeShape();
  for (int k = rotation; k < 4; k += 2) refreshEdge(k);
}

void RoofA::destroy(bool save) { removeRoof(save, 0.25f, false); }
