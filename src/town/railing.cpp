/*
 * Joins railings into one fence by hiding the sides that meet a railing or block, then deriving
 * the posts from the sides still shown. Building and removal also update the neighbours, while
 * buildInit changes only the railing itself.
 */
#include "town/railing.hpp"

#include "town/piece_cells.hpp"
#include "town/roofs/roof.hpp"
#include "save/player_data.hpp"

using namespace pieces;

qh::Sequence Railing::build() {
  qh::Handle<Railing> self(this);
  takeCell(*this);
  co_await construction(town(), cellPos(X, Y, Z));
  // The controller runs this sequence, so the railing may have gone during the wait.
  if (!self) co_return;

  for (int i = 0; i < 4; ++i) {
    int nx = X + faceX[i], nz = Z + faceZ[i];
    // The neighbour's matching side is the opposite face: across face 1 (X+1) it is its face 3.
    int f = opposite(i);
    uint8_t nc = code(nx, Y, nz);
    if (nc == cell::railing) {
      setShown(walls[static_cast<size_t>(i)], false);
      if (auto* n = pieceAt<Railing>(nx, Y, nz)) {
        setShown(n->walls[static_cast<size_t>(f)], false);
        n->calculatePillars();
      }
    } else if (isBlock(nc)) {
      setShown(walls[static_cast<size_t>(i)], false);
    } else {
      roofs::refreshEdge(town(), nx, Y, nz, f);
    }
  }
  calculatePillars();
}

void Railing::buildInit() {
  takeCell(*this);
  for (int i = 0; i < 4; ++i) {
    uint8_t nc = code(X + faceX[i], Y, Z + faceZ[i]);
    if (isRailing(nc) || isBlock(nc)) setShown(walls[static_cast<size_t>(i)], false);
  }
  calculatePillars();
}

void Railing::calculatePillars() {
  // Hide all posts first, then show: two sides share a post, so hiding per side could remove one
  // the other needs. Side 3 holds posts 3 and 0.
  for (auto& p : Pillars) setShown(p, false);
  for (int i = 0; i < 4; ++i) {
    if (!isShown(walls[static_cast<size_t>(i)])) continue;
    setShown(Pillars[static_cast<size_t>(i)], true);
    setShown(Pillars[static_cast<size_t>((i + 1) % 4)], true);
  }
}

void Railing::destroy(bool save) {
  Town& a = town();
  // Cleared before the loop, since a neighbouring roof reads this cell to decide on its trim.
  clearCell(X, Y, Z);
  for (int i = 0; i < 4; ++i) {
    int nx = X + faceX[i], nz = Z + faceZ[i];
    int f = opposite(i);
    if (code(nx, Y, nz) == cell::railing) {
      if (auto* n = pieceAt<Railing>(nx, Y, nz)) {
        setShown(n->walls[static_cast<size_t>(f)], true);
        n->calculatePillars();
      }
    } else {
      roofs::refreshEdge(a, nx, Y, nz, f);
    }
  }
  a.reach().calculateCrowns(-1);
  spawn(a.debrisPref, qh::vec3(X, Y - 0.25f, Z));
  if (save) {
    a.reach().makeSoundDestroy();
    qh::PlayerData::SaveCubes();
  }
  gameObject().destroy();
}
