/*
 * Lays and removes the sea platforms so that neighbours look like one deck with a single outline.
 * build() hides its parts during the construction wait, then shows the sides and corners it needs
 * and hides the neighbours' parts that now lie inside the deck; destroy() gives the neighbours
 * back what they need. buildInit() sets only its own sides and pillars, from the cell codes around
 * it. Side faces follow the four cells beside, while pillars follow an odd-even count round each
 * corner.
 */
#include "town/cube0.hpp"

#include "town/cube.hpp"
#include "town/ornament.hpp"
#include "town/piece_cells.hpp"
#include "save/player_data.hpp"

using namespace pieces;

namespace {

cube0* platformAt(const Town& t, int x, int z) {
  // Level 0 holds nothing but platforms.
  return t.code(x, 0, z) != cell::empty ? t.pieceAt<cube0>(x, 0, z) : nullptr;
}

}  // namespace

qh::Sequence cube0::build() {
  qh::Handle<cube0> self(this);
  for (auto& w : walls) setShown(w, false);
  for (auto& p : pillars) setShown(p, false);
  setShown(floor, false);
  Cell c = cellOf(gameObject());
  X = c.X;
  Z = c.Z;
  const int x = X, z = Z;
  co_await construction(town(), cellPos(x, 0, z));
  if (!self) co_return;
  setShown(floor, true);

  for (int i = 0; i < 4; ++i) {
    if (cube0* n = platformAt(town(), x + faceX[i], z + faceZ[i])) {
      int f = opposite(i);
      // Both pillars at the ends of the shared side go as well; the corner loop below decides
      // afresh which corners still need one, so it must run second.
      setShown(n->walls[f], false);
      setShown(n->pillars[f], false);
      setShown(n->pillars[(f + 1) % 4], false);
    } else {
      setShown(walls[i], true);
    }
  }

  for (int k = 0; k < 4; ++k) {
    int dx = cornerX[k], dz = cornerZ[k];
    // Counts the empty cells among the three others round this corner. Alone, 3 are empty and the
    // pillar shows; beside one platform 2 are, and the edge runs straight on; with 1 the outline
    // turns inward; with 0 the corner lies inside the deck.
    int empty = 0;
    if (code(x + dx, 0, z + dz) == cell::empty)
      ++empty;
    else if (cube0* d = platformAt(town(), x + dx, z + dz))
      setShown(d->pillars[(k + 2) % 4], false);
    if (code(x + dx, 0, z) == cell::empty) ++empty;
    if (code(x, 0, z + dz) == cell::empty) ++empty;
    setShown(pillars[k], empty % 2 == 1);
  }

  refreshSupportAbove(town(), x, 1, z);
  // A block may already stand over this cell, built before there was a deck to cover.
  if (cube* above = pieceAt<cube>(x, 1, z)) coverDeckUnder(*above);
}

void cube0::buildInit() {
  for (auto& w : walls) setShown(w, false);
  for (auto& p : pillars) setShown(p, false);
  Cell c = cellOf(gameObject());
  X = c.X;
  Z = c.Z;
  for (int i = 0; i < 4; ++i)
    if (code(X + faceX[i], 0, Z + faceZ[i]) == cell::empty) setShown(walls[i], true);
  for (int k = 0; k < 4; ++k) {
    int dx = cornerX[k], dz = cornerZ[k];
    // The same odd-even rule as in build(), taken from codes alone, so it holds whether or not the
    // neighbours' objects exist yet.
    int empty = (code(X + dx, 0, Z + dz) == cell::empty) + (code(X + dx, 0, Z) == cell::empty) + (code(X, 0, Z + dz) == cell::empty);
    if (empty % 2 == 1) setShown(pillars[k], true);
  }
  if (cube* above = pieceAt<cube>(X, 1, Z)) coverDeckUnder(*above);
}

void cube0::destroy() {
  Town& a = town();
  const int x = X, z = Z;
  // Freed before the neighbours and the column above are worked out, since both are read from the
  // grid.
  a.cubes(x, 0, z).reset();
  a.cubesByt(x, 0, z) = 0;
  a.colors(x, 0, z) = 0;
  a.specials(x, 0, z) = 0;

  for (int i = 0; i < 4; ++i)
    if (cube0* n = platformAt(a, x + faceX[i], z + faceZ[i])) setShown(n->walls[opposite(i)], true);

  // Around each corner: the side cell across face k, the side cell across face
  // k-1, then the diagonal; an odd number left standing needs one pillar.
  for (int k = 0; k < 4; ++k) {
    int prev = (k + 3) % 4;
    struct Around {
      int x, z, pillar;
    };
    // The three entries name the same point: for k = 0 they are pillar 3 across face 0, pillar 1
    // across face 3 and pillar 2 on the diagonal.
    const std::array<Around, 3> around{{
        {x + faceX[k], z + faceZ[k], (k + 3) % 4},
        {x + faceX[prev], z + faceZ[prev], (k + 1) % 4},
        {x + cornerX[k], z + cornerZ[k], (k + 2) % 4},
    }};
    int standing = 0;
    cube0* last = nullptr;
    int lastPillar = 0;
    for (const Around& c : around) {
      if (cube0* p = platformAt(a, c.x, c.z)) {
        setShown(p->pillars[c.pillar], false);
        ++standing;
        last = p;
        lastPillar = c.pillar;
      }
    }
    // One platform left makes an outer corner and three an inner one, whose pillar the diagonal
    // carries because it comes last; two need none.
    if (standing % 2 == 1 && last) setShown(last->pillars[lastPillar], true);
  }

  // The ornament goes with its platform, without a save or sound of its own, as both follow below
  // once its cell is cleared.
  if (isOrnament(code(x, 1, z)))
    if (auto* o = pieceAt<Ornament>(x, 1, z)) o->destroy(false);

  if (a.tops[x][z] != 0) refreshSupportAbove(a, x, 1, z);

  a.reach().calculateCrowns(-1);
  qh::PlayerData::SaveCubes();
  spawn(a.debrisPref, cellPos(x, 0, z));
  a.reach().makeSoundDestroy();
  gameObject().destroy();
}
