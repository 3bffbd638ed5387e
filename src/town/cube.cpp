/*
 * Raises the storeys of a building and keeps their walls, beams, posts and support columns in step
 * with the cells around them. build() serves a fresh tap: it claims the cell, waits out the
 * construction, then puts up its own walls and adapts neighbouring blocks, railings and roofs,
 * while buildInit() shapes a block from what the town grid already holds. In both, walls come
 * first, because calculatePillars() reads them to decide which beams and posts show. Both also
 * raise the column's entry in tops, which bounds the search in refreshSupportAbove().
 */
#include "town/cube.hpp"

#include "engine/render_data.hpp"
#include "town/cube0.hpp"
#include "town/ornament.hpp"
#include "town/piece_cells.hpp"
#include "town/railing.hpp"
#include "save/player_data.hpp"
#include "town/roofs/roof_a.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/roof_c.hpp"

using namespace pieces;

namespace pieces {

// The first block up the column from `from`, whose support column ends on what is
// now below it.
void refreshSupportAbove(Town& t, int x, int from, int z) {
  for (int y = from; y <= t.tops[x][z] && y < Town::GY; ++y) {
    uint8_t c = t.code(x, y, z);
    if (c == cell::empty || isOrnament(c)) continue;
    if (isBlock(c))
      if (auto* b = t.pieceAt<cube>(x, y, z)) b->calculatePlataform();
    // One block is enough: the columns of blocks higher up end on it, not below it.
    return;
  }
}

void coverDeck(const Town& t, int x, int z, bool covered) {
  cube0* p = t.code(x, 0, z) != cell::empty ? t.pieceAt<cube0>(x, 0, z) : nullptr;
  if (!p || !p->floor) return;
  for (auto* r : p->floor->getComponentsInChildren<qh::MeshRenderer>()) r->setCovered(covered);
}

// Every face closes the block's foot, doors and arches too.
void coverDeckUnder(const cube& block) {
  if (block.Y == 1) coverDeck(block.town(), block.X, block.Z, true);
}

}  // namespace pieces

qh::Sequence cube::build() {
  // The block can be gone by the end of the wait, so no member is touched after it until this
  // handle has been tested.
  qh::Handle<cube> self(this);
  takeCell(*this);
  Town& b = town();
  // Placement clears the selected special right after this first step.
  type = b.reach().type();
  color = b.reach().color();
  special = b.reach().special();
  rotation = 0;
  co_await construction(b, cellPos(X, Y, Z));
  if (!self) co_return;

  if (special != 0) {
    // The special faces the side the camera looks from now; keep the save in step
    // with what the player sees.
    rotation = b.reach().rotation();
    // Only a block that still owns its cell may write to the grid, and a rotation already stored
    // there needs no save.
    if (b.cubes(X, Y, Z) == &gameObject() && b.rotations(X, Y, Z) != rotation) {
      b.rotations(X, Y, Z) = rotation;
      qh::PlayerData::SaveCubes();
    }
  }

  for (int i = 0; i < 4; ++i) {
    int nx = X + faceX[i], nz = Z + faceZ[i];
    uint8_t nc = code(nx, Y, nz);
    int f = opposite(i);
    if (isBlock(nc)) {
      if (cube* n = pieceAt<cube>(nx, Y, nz)) {
        // The two blocks now share this face, so neither keeps a wall there; losing the wall
        // changes which posts the neighbour needs.
        n->destroyWall(f);
        n->calculatePillars();
      }
    } else {
      createWall(i);
    }
    if (nc == cell::railing) {
      if (auto* r = pieceAt<Railing>(nx, Y, nz)) {
        setShown(r->walls[f], false);
        r->calculatePillars();
      }
    } else if (nc == cell::roofC) {
      if (auto* r = pieceAt<RoofC>(nx, Y, nz)) r->recalculate();
    } else if (nc == cell::roofB) {
      if (auto* r = pieceAt<RoofB>(nx, Y, nz)) r->rebuild();
    } else if (nc == cell::roofA) {
      if (auto* r = pieceAt<RoofA>(nx, Y, nz)) r->rebuild();
    }
  }
  calculatePillars();
  roofs::refreshDiagonals(b, X, Y, Z);

  if (b.tops[X][Z] < Y) b.tops[X][Z] = Y;
  // From level 2 up the piece below can be a block whose floor is now hidden; at level 1 it is the
  // platform, which coverDeckUnder handles.
  if (Y >= 2 && isBlock(code(X, Y - 1, Z)))
    if (cube* below = pieceAt<cube>(X, Y - 1, Z)) setShown(below->Floor, false);
  if (Y <= 8) {
    if (isBlockOrHigher(code(X, Y + 1, Z))) setShown(Floor, false);
    for (int i = 0; i < 4; ++i) {
      int nx = X + faceX[i], nz = Z + faceZ[i];
      uint8_t nc = code(nx, Y + 1, nz);
      if (nc == cell::roofB) {
        if (auto* r = pieceAt<RoofB>(nx, Y + 1, nz)) r->rebuild();
      } else if (nc == cell::roofA) {
        if (auto* r = pieceAt<RoofA>(nx, Y + 1, nz)) r->rebuild();
      }
    }
  }
  // A block hanging higher up had its column running through this cell and must now end it on top
  // of this block.
  refreshSupportAbove(b, X, Y + 1, Z);
  calculatePlataform();
  coverDeckUnder(*this);
  // Roofs that turned or went came after the tap's save.
  roofs::saveChanges(b);
}

void cube::buildInit() {
  takeCell(*this);
  Town& a = town();
  type = a.cubesByt(X, Y, Z);
  color = a.colors(X, Y, Z);
  special = a.specials(X, Y, Z);
  rotation = a.rotations(X, Y, Z);
  for (int i = 0; i < 4; ++i)
    if (!isBlock(code(X + faceX[i], Y, Z + faceZ[i]))) createWall(i);
  calculatePillars();
  if (a.tops[X][Z] < Y) a.tops[X][Z] = Y;
  // The block above does not reach down to this floor in its own buildInit, so the floor is
  // settled here from the cell code.
  if (Y <= 8 && isBlockOrHigher(code(X, Y + 1, Z))) setShown(Floor, false);
  calculatePlataform();
  // cube0::buildInit makes the same call from the platform's side, so the covering does not hang
  // on which of the two starts first.
  coverDeckUnder(*this);
}

void cube::createWall0() { createWall(0); }
void cube::createWall1() { createWall(1); }
void cube::createWall2() { createWall(2); }
void cube::createWall3() { createWall(3); }
void cube::destroyWall0() { destroyWall(0); }
void cube::destroyWall1() { destroyWall(1); }
void cube::destroyWall2() { destroyWall(2); }
void cube::destroyWall3() { destroyWall(3); }

void cube::createWall(int face) {
  auto i = static_cast<size_t>(face);
  // A standing wall is kept, so a repeated call changes nothing; a different model needs
  // destroyWall first.
  if (walls[i]) return;
  qh::GameObject* anchor = wallsT[i].get();
  if (!anchor) return;
  const Town& a = town();
  qh::PrefabRef tpl;
  // Specials count from 1, with 0 for none, so special 3 takes wallsSp[2]. It stands only on the
  // face equal to rotation; the other faces, and a special past the end of the list, fall through
  // to the wall of the block's type.
  if (special != 0 && rotation == face && special - 1u < a.wallsSp.size())
    tpl = a.wallsSp[special - 1u];
  else if (type >= cell::firstBlock && type - unsigned{cell::firstBlock} < a.walls.size())
    tpl = a.walls[type - 50u];
  qh::GameObject* made = spawn(tpl, anchor->position(), anchor->rotation(), anchor);
  // Without a model the slot stays empty, and calculatePillars then treats the face as open.
  if (!made) return;
  qh::GameObject& w = *made;
  // A model that lists its coloured parts is painted like an ornament; otherwise its
  // first renderer takes the block's colour.
  if (auto* parts = w.getComponent<OrnamentParts>())
    parts->paint(a, color);
  else if (auto* r = w.getComponentInChildren<qh::MeshRenderer>(); r && color < a.textures.size())
    r->material = a.textures[color];
  walls[i] = w.handle();
}

void cube::destroyWall(int face) {
  auto i = static_cast<size_t>(face);
  if (walls[i]) walls[i]->destroy();
  // Emptied at once, so that calculatePillars sees an open face and createWall can fill it again.
  walls[i].reset();
}

void cube::calculatePillars() {
  // Everything is hidden first, because a corner post belongs to two faces and must stay while
  // either has a wall. Face i uses posts i and i + 1, wrapping round: walls on faces 1 and 2 alone
  // show beams 1 and 2 and posts 1, 2 and 3, and a wall on face 3 would add post 0.
  for (int i = 0; i < 4; ++i) {
    setShown(pillarsH[i], false);
    setShown(PillarsV[i], false);
  }
  for (int i = 0; i < 4; ++i) {
    if (!walls[i]) continue;
    setShown(pillarsH[i], true);
    setShown(PillarsV[i], true);
    setShown(PillarsV[(i + 1) % 4], true);
  }
}

void cube::calculatePlataform() {
  for (auto it = plataforms.rbegin(); it != plataforms.rend(); ++it)
    if (*it) (*it)->destroy();
  plataforms.clear();
  if (Y == 0 || isBlock(code(X, Y - 1, Z))) return;
  const Town& a = town();
  if (auto* s = spawn(a.plataform1, cellPos(X, Y - 1, Z), &gameObject())) plataforms.push_back(s->handle());
  // The column runs down to the next block or to level 0, one segment a level. A block at level 5
  // over one at 2 gets segments at 4 and 3; destroy() counts them back, 5 - 1 - 2 = 2, to find the
  // new top, so their number must match the levels spanned.
  for (int l = Y - 2; l >= 0; --l) {
    if (isBlock(code(X, l, Z))) break;
    if (auto* s = spawn(a.plataform2, cellPos(X, l, Z), &gameObject())) plataforms.push_back(s->handle());
  }
}
