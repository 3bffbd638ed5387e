#pragma once
#include <climits>
#include <cstdint>

// The game's figures are 32-bit ints in the save files. Sums and products of them
// are held to that range instead of wrapping: an edited or very old save, or a
// clock years ahead, can reach it, and a wrapped figure would hand out gold.
namespace qh {

inline int clampToInt(int64_t v) {
  return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}
inline int sumInt(int64_t a, int64_t b) { return clampToInt(a + b); }
inline int productInt(int64_t a, int64_t b) { return clampToInt(a * b); }

}  // namespace qh
