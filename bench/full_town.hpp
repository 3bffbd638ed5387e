#pragma once
// The towns the benchmarks play: sea platforms with two storeys of blocks on
// each, three pieces a column, twenty columns a row (a full town is 1200
// pieces on 400 platforms), every wall style and paint mixed through it, past
// the tutorial and the rating prompt so nothing covers it.
#include <cstdint>
#include <filesystem>

#include "save/player_data.hpp"

namespace qh::bench {

inline void writeTown(const std::filesystem::path& folder, int pieces) {
  ByteGrid3 cubes(40, 10, 40), colors(40, 10, 40), specials(40, 10, 40), rotations(40, 10, 40);
  const int columns = pieces / 3;
  int n = 0;
  for (int c = 0; c < columns; ++c) {
    const int x = 10 + c / 20, z = 10 + c % 20;
    cubes(x, 0, z) = 50;
    for (int y = 1; y <= 2; ++y) {
      cubes(x, y, z) = static_cast<uint8_t>(50 + (n % 12));
      colors(x, y, z) = static_cast<uint8_t>((n / 3) % 12);
      ++n;
    }
  }
  BoolArray unlocks(120, 1), unlocksColors(20, 1), unlocksSpecials(40, 1);
  SaveArrays arrays{&cubes, &colors, &specials, &rotations, &unlocks, &unlocksColors, &unlocksSpecials};
  PlayerData::setSaveFolder(folder);
  PlayerData::attach(arrays);
  PlayerData::SaveCubes();
  PlayerData::SaveUnlocks();
  PlayerData::SetInt("game", 2);
  PlayerData::SetInt("diamonds", 0);
  PlayerData::SetInt("maxCrowns", 100000);
  PlayerData::SetInt("goldTotal", 10000000);
  PlayerData::detach();
}

inline void writeFullTown(const std::filesystem::path& folder) { writeTown(folder, 1200); }

}  // namespace qh::bench
