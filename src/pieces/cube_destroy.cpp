/*
 * Removes a block from the town. The cell is freed first, then the neighbours beside, at the
 * corners, below and above adapt to the gap, and a railing or roof standing on the block is
 * destroyed with it. The cell's code decides which class each neighbour is looked up as. The
 * column's top is then corrected, before crowns are recalculated and the town is saved, and the
 * game object goes last because the earlier steps still read X, Y and Z.
 */
#include "pieces/cube.hpp"
#include "pieces/piece_cells.hpp"
#include "pieces/railing.hpp"
#include "roofs/roof_a.hpp"
#include "roofs/roof_b.hpp"
#include "roofs/roof_c.hpp"
#include "save/player_data.hpp"

using namespace pieces;

namespace {

constexpr std::array<int, 4> diagX{1, 1, -1, -1};
constexpr std::array<int, 4> diagZ{-1, 1, 1, -1};

// Acts on the four corner cells only, and skips a roof whose level differs from `level`; destroy()
// passes 1 for its own storey and 4 for the one above.
void recalculateDiagonalRoofC(int x, int y, int z, uint8_t level) {
  for (int k = 0; k < 4; ++k) {
    if (code(x + diagX[k], y, z + diagZ[k]) != 100) continue;
    RoofC* r = pieceAt<RoofC>(x + diagX[k], y, z + diagZ[k]);
    if (r && r->level == level) r->recalculate();
  }
}

void showEdge(RoofBase* r, int edge) {
  if (r && r->roofParts) setShown(r->roofParts->Edge[static_cast<size_t>(edge)], true);
}

}  // namespace

void cube::destroy() {
  Admin& a = admin();
  // Cleared first, so every neighbour that adapts below already sees the cell free.
  clearCell(X, Y, Z);

  for (int i = 0; i < 4; ++i) {
    int nx = X + faceX[i], nz = Z + faceZ[i];
    // The neighbour's own face that looks back at this cell, which is the one to show again.
    int f = opposite(i);
    switch (uint8_t nc = code(nx, Y, nz)) {
      case 49:
        if (auto* r = pieceAt<Railing>(nx, Y, nz)) {
          setShown(r->walls[static_cast<size_t>(f)], true);
          r->calculatePillars();
        }
        break;
      case 100:
        if (auto* r = pieceAt<RoofC>(nx, Y, nz)) r->recalculate();
        break;
      case 101:
        showEdge(pieceAt<RoofB>(nx, Y, nz), f);
        break;
      case 102:
        showEdge(pieceAt<RoofA>(nx, Y, nz), f);
        break;
      default:
        if (isBlock(nc))
          if (cube* n = pieceAt<cube>(nx, Y, nz)) {
            n->createWall(f);
            n->calculatePillars();
          }
        break;
    }
  }

  recalculateDiagonalRoofC(X, Y, Z, 1);

  if (Y >= 2 && isBlock(code(X, Y - 1, Z)))
    if (cube* below = pieceAt<cube>(X, Y - 1, Z)) setShown(below->Floor, true);
  // The lowest storey rests on the deck instead of a block, hence the separate case.
  if (Y == 1) coverDeck(X, Z, false);

  // Keeps `up` at 9 or less.
  if (Y <= 8) {
    const int up = Y + 1;
    switch (code(X, up, Z)) {
      case 49:
        if (auto* r = pieceAt<Railing>(X, up, Z)) r->destroy(false);
        break;
      case 100:
        if (auto* r = pieceAt<RoofC>(X, up, Z)) r->destroy(false);
        break;
      case 101:
        if (auto* r = pieceAt<RoofB>(X, up, Z)) r->destroy(false);
        break;
      case 102:
        if (auto* r = pieceAt<RoofA>(X, up, Z)) r->destroy(false);
        break;
      default:
        break;
    }
    for (int i = 0; i < 4; ++i)
      if (code(X + faceX[i], up, Z + faceZ[i]) == 101)
        if (auto* r = pieceAt<RoofB>(X + faceX[i], up, Z + faceZ[i])) r->rebuild();
    recalculateDiagonalRoofC(X, up, Z, 4);
  }

  uint8_t& top = a.tops[X][Z];
  if (Y == top) {
    // The support column ended right above the next block down, or at the water.
    int below = static_cast<int>(Y) - 1 - static_cast<int>(plataforms.size());
    // With Y = 5 and two entries in plataforms, below is 2. With Y = 1 and one entry it is -1,
    // which the cast would turn into 255 without the clamp.
    top = static_cast<uint8_t>(below < 0 ? 0 : below);
  } else if (Y < top) {
    refreshSupportAbove(X, Y + 1, Z);
  }

  a.calculateCrowns(-1);
  qh::PlayerData::SaveCubes();
  spawn(a.debrisPref, cellPos(X, Y, Z));
  a.makeSoundDestroy();
  gameObject().destroy();
}
