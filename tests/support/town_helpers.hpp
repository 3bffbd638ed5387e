#pragma once
// A saved town to start from, written the way the game writes it.
#include <initializer_list>

#include "save/player_data.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {

struct SavedCell {
  int X, Y, Z;
  int code;
  int color = 0;
};

class TownFixture : public GameFixture {
 protected:
  // A returning player (tutorial done, rating settled) with these cells saved; the
  // game restarts on them and the loading cover is gone. `before` may change
  // saved keys first.
  void startWith(std::initializer_list<SavedCell> cells, const std::function<void()>& before = {}) {
    boot();
    PlayerData::SetInt("game", 2);
    Admin& a = admin();
    for (const SavedCell& c : cells) {
      a.town.cubesByt(c.X, c.Y, c.Z) = static_cast<uint8_t>(c.code);
      a.town.colors(c.X, c.Y, c.Z) = static_cast<uint8_t>(c.color);
    }
    PlayerData::SaveCubes();
    if (before) before();
    restart();
    h().runUntil([this] { return !shown("PanelLoad"); }, 60);
  }
  // `n` platforms along the far edge of the grid, out of the way of the tests.
  static void savePlatforms(int n) {
    Admin& a = *Admin::admin;
    for (int i = 0; i < n; ++i) a.town.cubesByt(1 + i % 38, 0, 38 - i / 38) = 50;
    PlayerData::SaveCubes();
  }
  int code(int X, int Y, int Z) { return admin().town.cubesByt(X, Y, Z); }
};

}  // namespace qh::test
