#include "town/cube.hpp"
#include "town/piece_cells.hpp"
#include "town/railing.hpp"
#include "town/roofs/roof_a.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/roof_c.hpp"
#include "save/player_data.hpp"

using namespace pieces;

void cube::destroy() {
  Town& a = town();
  // Cleared first, so every neighbour that adapts below already sees the cell free.
  clearCell(X, Y, Z);

  for (int i = 0; i < 4; ++i) {
    int nx = X + faceX[i], nz = Z + faceZ[i];
    int f = opposite(i);
    switch (uint8_t nc = code(nx, Y, nz)) {
      case cell::railing:
        if (auto* r = pieceAt<Railing>(nx, Y, nz)) {
          setShown(r->walls[static_cast<size_t>(f)], true);
          r->calculatePillars();
        }
        break;
      case cell::roofC:
      case cell::roofA:
        roofs::tellNeighbour(a, X, Y, Z, i);
        break;
      case cell::roofB:
        // The freed cell may be a side it can fall toward now: the slope it
        // takes at the next start.
        if (auto* r = pieceAt<RoofB>(nx, Y, nz)) r->rebuild();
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

  // An inner corner may open up beside a roof C of four closed faces too.
  roofs::refreshDiagonals(a, X, Y, Z);

  if (Y >= 2 && isBlock(code(X, Y - 1, Z)))
    if (cube* below = pieceAt<cube>(X, Y - 1, Z)) setShown(below->Floor, true);
  if (Y == 1) coverDeck(a, X, Z, false);

  if (Y <= 8) {
    const int up = Y + 1;
    switch (code(X, up, Z)) {
      case cell::railing:
        if (auto* r = pieceAt<Railing>(X, up, Z)) r->destroy(false);
        break;
      case cell::roofC:
        if (auto* r = pieceAt<RoofC>(X, up, Z)) r->destroy(false);
        break;
      case cell::roofB:
        if (auto* r = pieceAt<RoofB>(X, up, Z)) r->destroy(false);
        break;
      case cell::roofA:
        if (auto* r = pieceAt<RoofA>(X, up, Z)) r->destroy(false);
        break;
      default:
        break;
    }
    for (int i = 0; i < 4; ++i)
      if (code(X + faceX[i], up, Z + faceZ[i]) == cell::roofB)
        if (auto* r = pieceAt<RoofB>(X + faceX[i], up, Z + faceZ[i])) r->rebuild();
    roofs::refreshDiagonals(a, X, up, Z);
  }

  uint8_t& top = a.tops[X][Z];
  if (Y == top) {
    // The support column ended right above the next block down, or at the water.
    int below = static_cast<int>(Y) - 1 - static_cast<int>(plataforms.size());
    top = static_cast<uint8_t>(below < 0 ? 0 : below);
  } else if (Y < top) {
    refreshSupportAbove(a, X, Y + 1, Z);
  }

  a.reach().calculateCrowns(-1);
  qh::PlayerData::SaveCubes();
  spawn(a.debrisPref, cellPos(X, Y, Z));
  a.reach().makeSoundDestroy();
  gameObject().destroy();
}
