// Writes a town holding every piece kind, wall and window style, special,
// roof tile, ornament and colour: as a town code (`code`) or as the town saved
// in a folder (`save DIR`), for the model checks.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "save/player_data.hpp"
#include "save/town_code.hpp"

namespace {

struct Town {
  qh::ByteGrid3 cubesByt{40, 10, 40}, colors{40, 10, 40}, specials{40, 10, 40}, rotations{40, 10, 40};
  void put(int X, int Y, int Z, int code, int color, int special = 0, int rotation = 0) {
    cubesByt(X, Y, Z) = static_cast<uint8_t>(code);
    colors(X, Y, Z) = static_cast<uint8_t>(color);
    specials(X, Y, Z) = static_cast<uint8_t>(special);
    rotations(X, Y, Z) = static_cast<uint8_t>(rotation);
  }
};

// `part` 0 is the whole town; 1 the houses alone, 2 the quay and the row.
Town everyPiece(int part = 0) {
  Town t;
  // Every wall and window style in every colour, each house on its own deck,
  // with every special wall; on top by turns the three roofs with every tile,
  // a railing, or a second storey.
  for (int style = 0; style < 12 && part != 2; ++style)
    for (int color = 0; color < 12; ++color) {
      const int X = 2 + 2 * color, Z = 2 + 2 * style, k = style * 12 + color;
      t.put(X, 0, Z, 50, color);
      t.put(X, 1, Z, 50 + style, color, k % 6, k % 4);
      const int roofColor = (color + style) % 12;
      switch (k % 5) {
        case 0: t.put(X, 2, Z, 102, roofColor, k % 5, k % 4); break;
        case 1: t.put(X, 2, Z, 101, roofColor, (k / 5) % 5, k % 4); break;
        case 2: t.put(X, 2, Z, 100, roofColor, (k / 5) % 5, k % 4); break;
        case 3: t.put(X, 2, Z, 49, color); break;
        default: t.put(X, 2, Z, 50 + (11 - style), roofColor, 0, 0); break;
      }
    }
  if (part == 1) return t;
  // Every ornament in every colour on a long quay.
  for (int i = 0; i < 48; ++i) {
    const int X = 27 + i % 12, Z = 27 + i / 12;
    t.put(X, 0, Z, 50, i % 12);
    t.put(X, 1, Z, 1 + i / 12, i % 12);
  }
  // A row of houses joined wall to wall, and one on stilts out over the water.
  for (int X = 27; X <= 33; ++X) {
    t.put(X, 0, 10, 50, X % 12);
    t.put(X, 1, 10, 56 + X % 6, X % 12);
    t.put(X, 2, 10, 100, (X + 3) % 12, X % 5);
  }
  t.put(30, 0, 14, 50, 0);
  t.put(30, 1, 14, 50, 2);
  t.put(31, 3, 14, 52, 4);
  t.put(31, 4, 14, 102, 5, 1);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  Town t = everyPiece();
  if (what == "code" && argc == 2) {
    std::puts(qh::towncode::encode(t.cubesByt, t.colors, t.specials, t.rotations).c_str());
    return 0;
  }
  if (what == "save" && (argc == 3 || argc == 4)) {
    if (argc == 4) t = everyPiece(std::atoi(argv[3]));
    std::filesystem::create_directories(argv[2]);
    qh::PlayerData::setSaveFolder(argv[2]);
    qh::PlayerData::attach(qh::SaveArrays{&t.cubesByt, &t.colors, &t.specials, &t.rotations});
    // A returning player, rated a moment ago: nothing in the way of a trade.
    qh::PlayerData::SetInt("game", 2);
    qh::PlayerData::SetDouble("timeRate", 1767225600.0);
    qh::PlayerData::SaveCubes();
    qh::PlayerData::detach();
    return qh::PlayerData::status().failing ? 1 : 0;
  }
  std::fprintf(stderr, "usage: every_piece_town code | save DIR [PART]\n");
  return 2;
}
