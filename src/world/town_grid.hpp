#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "save/arrays.hpp"

namespace qh {

// What a cell of the town grid holds: its code in `cubesByt`. A tool's `type`
// is the code a tap places (0: the delete tool).
using CellCode = uint8_t;

namespace cell {
inline constexpr CellCode empty = 0;
inline constexpr CellCode firstOrnament = 1, lastOrnament = 48;
inline constexpr CellCode railing = 49;
// At sea level the only block code is the sea platform's.
inline constexpr CellCode platform = 50;
inline constexpr CellCode firstBlock = 50, lastBlock = 99;
inline constexpr CellCode roofC = 100, roofB = 101, roofA = 102;
}  // namespace cell

inline constexpr bool isOrnament(CellCode c) {
  return c >= cell::firstOrnament && c <= cell::lastOrnament;
}
inline constexpr bool isRailing(CellCode c) { return c == cell::railing; }
inline constexpr bool isBlock(CellCode c) { return c >= cell::firstBlock && c <= cell::lastBlock; }
inline constexpr bool isRoof(CellCode c) { return c >= cell::roofC && c <= cell::roofA; }
// A block or anything above the block codes: what covers the floor below it.
inline constexpr bool isBlockOrHigher(CellCode c) { return c >= cell::firstBlock; }

// The piece objects of the town, indexed like the byte grids. A handle reads as
// empty once its piece is destroyed.
struct ObjectGrid3 {
  int lx = 0, ly = 0, lz = 0;
  std::vector<Handle<GameObject>> data;

  ObjectGrid3() = default;
  ObjectGrid3(int x, int y, int z)
      : lx(x), ly(y), lz(z), data(static_cast<size_t>(x) * y * z) {}
  Handle<GameObject>& operator()(int x, int y, int z) {
    return data[(static_cast<size_t>(x) * ly + y) * lz + z];
  }
  const Handle<GameObject>& operator()(int x, int y, int z) const {
    return data[(static_cast<size_t>(x) * ly + y) * lz + z];
  }
};

// The town grid [X, Y, Z]: the piece standing in each cell, the four byte grids
// the town files save, and the highest block of each column.
struct TownGrid {
  static constexpr int GX = 40, GY = 10, GZ = 40;
  // The cells a tap can fill; the outer ring (0 and 39) stays empty.
  static constexpr int firstCell = 1, lastCell = 38;

  ObjectGrid3 cubes{GX, GY, GZ};
  ByteGrid3 cubesByt{GX, GY, GZ};
  ByteGrid3 colors{GX, GY, GZ};
  ByteGrid3 specials{GX, GY, GZ};
  ByteGrid3 rotations{GX, GY, GZ};
  std::array<std::array<uint8_t, GZ>, GX> tops{};  // [X][Z]

  static bool inGrid(int X, int Z) {
    return X >= firstCell && X <= lastCell && Z >= firstCell && Z <= lastCell;
  }
  CellCode code(int x, int y, int z) const { return cubesByt(x, y, z); }

  // Empties a cell: no piece, every byte grid 0.
  void clearCell(int x, int y, int z) {
    cubes(x, y, z).reset();
    cubesByt(x, y, z) = 0;
    colors(x, y, z) = 0;
    specials(x, y, z) = 0;
    rotations(x, y, z) = 0;
  }

  // The component of the piece standing in a cell, if any.
  template <class T>
  T* pieceAt(int x, int y, int z) const {
    GameObject* o = cubes(x, y, z).get();
    return o ? o->getComponent<T>() : nullptr;
  }
};

}  // namespace qh
