#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace qh {

// A rectangular byte array of rank 3 as the town files hold it: element (x, y, z)
// is at (x * ly + y) * lz + z, so z varies fastest.
struct ByteGrid3 {
  int lx = 0, ly = 0, lz = 0;
  std::vector<uint8_t> data;

  ByteGrid3() = default;
  ByteGrid3(int x, int y, int z)
      : lx(x), ly(y), lz(z), data(static_cast<size_t>(x) * y * z, 0) {}
  uint8_t& operator()(int x, int y, int z) {
    return data[(static_cast<size_t>(x) * ly + y) * lz + z];
  }
  uint8_t operator()(int x, int y, int z) const {
    return data[(static_cast<size_t>(x) * ly + y) * lz + z];
  }
  bool sameShape(const ByteGrid3& o) const { return lx == o.lx && ly == o.ly && lz == o.lz; }
};

// A one-dimensional boolean array (the unlock flags). std::vector<bool> is avoided
// so elements can be referenced.
using BoolArray = std::vector<uint8_t>;  // 0 false, 1 true

// The controller's arrays that the town and unlock files save and load. The
// controller fills the pointers with its own fields when it is created.
struct SaveArrays {
  ByteGrid3* cubesByt = nullptr;
  ByteGrid3* colors = nullptr;
  ByteGrid3* specials = nullptr;
  ByteGrid3* rotations = nullptr;
  BoolArray* unlocks = nullptr;          // 120
  BoolArray* unlocksColors = nullptr;    // 20  (file "/unlocksCl.ply")
  BoolArray* unlocksSpecials = nullptr;  // 40  (file "/unlocksSp.ply")
};

}  // namespace qh
