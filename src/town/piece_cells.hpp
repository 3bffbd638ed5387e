#pragma once
// Cell and neighbour helpers the pieces share.
#include <array>
#include <cstdint>

#include "engine/engine.hpp"
#include "town/town.hpp"
#include "town/town_piece.hpp"

namespace pieces {

// Face i looks toward (X + faceX[i], Z + faceZ[i]): 0 toward Z-1, 1 X+1, 2 Z+1, 3 X-1.
inline constexpr std::array<int, 4> faceX{0, 1, 0, -1};
inline constexpr std::array<int, 4> faceZ{-1, 0, 1, 0};
// Corner c lies between face c-1 and face c; its diagonal cell is the sum of both steps.
inline constexpr std::array<int, 4> cornerX{-1, 1, 1, -1};
inline constexpr std::array<int, 4> cornerZ{-1, -1, 1, 1};

inline int opposite(int face) { return (face + 2) % 4; }

namespace cell = qh::cell;
using qh::CellCode;
using qh::isBlock;
using qh::isBlockOrHigher;
using qh::isOrnament;
using qh::isRailing;
using qh::isRoof;

inline void setShown(const qh::Handle<qh::GameObject>& h, bool shown) {
  if (h) h->setActive(shown);
}
inline bool isShown(const qh::Handle<qh::GameObject>& h) { return h && h->activeSelf(); }

inline qh::vec3 cellPos(int x, int y, int z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// The two seconds every piece shows while it goes up: a construction box and smoke
// in the cell, the build sound, and `building` held so no other tap lands
// meanwhile. Awaited by each piece's build; it ends with the box gone and the
// hold released, whether or not the piece still stands.
qh::Sequence construction(Town& t, qh::vec3 at);

// The cell of a piece from its world position, halves to the even neighbour.
struct Cell {
  uint8_t X, Y, Z;
};
inline Cell cellOf(const qh::GameObject& o) {
  qh::vec3 p = o.position();
  return {static_cast<uint8_t>(qh::roundToInt(p.x)), static_cast<uint8_t>(qh::roundToInt(p.y)),
          static_cast<uint8_t>(qh::roundToInt(p.z))};
}
// Sets a piece's X, Y, Z to the cell it stands in.
template <class P>
void takeCell(P& piece) {
  const Cell c = cellOf(piece.gameObject());
  piece.X = c.X;
  piece.Y = c.Y;
  piece.Z = c.Z;
}

// Recomputes the support column of the first block up the column (X, Z) from
// level `from`, stepping over an ornament at level 1.
void refreshSupportAbove(Town& t, int x, int from, int z);

}  // namespace pieces
