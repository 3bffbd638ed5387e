#pragma once
// A running game of the scene "Main" for the piece tests: a fresh save folder,
// plenty of gold and crowns, and taps on the tap targets of pieces and the sea.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "town/click_targets.hpp"
#include "town/cube.hpp"
#include "town/cube0.hpp"
#include "town/ornament.hpp"
#include "town/particles.hpp"
#include "town/railing.hpp"
#include "content/scene_main.hpp"
#include "game/admin.hpp"
#include "town/roofs/roof_a.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/roof_c.hpp"
#include "save/player_data.hpp"
#include "game/taps.hpp"
#include "support/game_fixture.hpp"

namespace pieces_test {

using qh::GameObject;

struct CellId {
  int x, y, z;
  auto operator<=>(const CellId&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const CellId& c) {
  return os << "(" << c.x << ", " << c.y << ", " << c.z << ")";
}

// Face steps: 0 toward Z-1, 1 X+1, 2 Z+1, 3 X-1.
inline constexpr std::array<int, 4> kDX{0, 1, 0, -1};
inline constexpr std::array<int, 4> kDZ{-1, 0, 1, 0};

class PiecesGame : public qh::test::GameFixture {
 protected:
  void SetUp() override { open(); }

  // Starts the game and waits out the loading cover, as a returning player
  // opening the app: no tutorial holds the tools back.
  void open() {
    bootReturning();
    ready();
  }
  // Closes the game and opens it again from what it saved.
  void reopen() {
    restart();
    h().runUntil([this] { return !shown("PanelLoad"); }, 60);
    ready();
  }
  void ready() {
    Admin& a = admin();
    // Enough of both for any session of these tests.
    a.economy.goldTotal = 10'000'000;
    a.economy.maxCrowns = 100'000;
    // Stand-in clips where the scene has none yet, so the sounds can be heard.
    auto clip = [](const char* name) {
      auto c = std::make_shared<qh::AudioClip>();
      c->name = name;
      c->samples.assign(441, 0.0f);
      return qh::AudioClipRef(c);
    };
    if (!a.ambience.audioBuild) a.ambience.audioBuild = clip("build");
    if (!a.ambience.audioDestroy) a.ambience.audioDestroy = clip("destroy");
  }

  qh::Engine& engine() { return h().engine; }

  // ---- tools (the selection the tool bar and palettes make) ----
  void tool(uint8_t code, uint8_t color = 0, uint8_t special = 0) {
    Admin& a = admin();
    a.tools.type = code;
    a.tools.select = false;
    a.tools.color = color;
    a.tools.special = special;
  }
  void deleteTool() {
    admin().tools.type = 0;
    admin().tools.select = false;
  }

  // Lets a started build finish.
  void settle() {
    if (admin().town.building) waitBuild();
    h().runFrames(1);
  }

  GameObject* piece(int x, int y, int z) { return admin().town.cubes(x, y, z).get(); }
  bool hasFace(CellId c, int ox, int oy, int oz) {
    return qh::game::faceTarget(admin(), c.x, c.y, c.z, ox, oy, oz) != nullptr;
  }
  // Taps a face and lets what it started finish.
  bool tapAndSettle(CellId c, int ox, int oy, int oz) {
    if (!tapFace(c.x, c.y, c.z, ox, oy, oz)) return false;
    settle();
    return true;
  }

  // ---- building helpers (each as a player would do it) ----
  // A sea platform: a tap on the open sea where it shows, else on the side of a
  // deck beside the cell, as a player extends a deck.
  void platform(int x, int z) {
    tool(50);
    seaTap(x, z);
    settle();
  }
  void seaTap(int x, int z) {
    GameObject* sea = qh::game::seaTarget(engine(), static_cast<float>(x), static_cast<float>(z));
    if (sea && qh::game::tapPoint(engine(), *sea).reachable) {
      tapSea(static_cast<float>(x), static_cast<float>(z));
      return;
    }
    for (int f = 0; f < 4; ++f) {
      const CellId from{x - kDX[f], 0, z - kDZ[f]};
      if (code(from.x, 0, from.z) != 0 && hasFace(from, kDX[f], 0, kDZ[f])) {
        tapFace(from.x, 0, from.z, kDX[f], 0, kDZ[f]);
        return;
      }
    }
    ASSERT_NE(sea, nullptr) << "no sea at " << x << ", " << z;
    h().runFrames(1);
    qh::game::clickDirect(*sea);
    h().runFrames(1);
  }
  // A block on the deck or block below (x, y - 1, z).
  void blockOn(int x, int y, int z, uint8_t code = 50, uint8_t color = 0, uint8_t special = 0) {
    tool(code, color, special);
    ASSERT_TRUE(tapAndSettle({x, y - 1, z}, 0, 1, 0)) << "nothing to build on below " << CellId{x, y, z};
  }
  // A piece of `code` beside the piece at `from`, across face f.
  void beside(CellId from, int f, uint8_t code = 50, uint8_t color = 0, uint8_t special = 0) {
    tool(code, color, special);
    ASSERT_TRUE(tapAndSettle(from, kDX[f], 0, kDZ[f])) << "no face " << f << " on " << from;
  }
  void remove(CellId c) {
    deleteTool();
    ASSERT_NE(piece(c.x, c.y, c.z), nullptr) << "nothing to remove at " << c;
    if (hasFace(c, 0, 1, 0)) {
      tapAndSettle(c, 0, 1, 0);
      return;
    }
    for (int f = 0; f < 4; ++f)
      if (hasFace(c, kDX[f], 0, kDZ[f])) {
        tapAndSettle(c, kDX[f], 0, kDZ[f]);
        return;
      }
    ADD_FAILURE() << "no tap target on " << c;
  }

  uint8_t code(int x, int y, int z) { return admin().town.cubesByt(x, y, z); }

  // Live smoke and debris effects.
  int effects() {
    int n = 0;
    for (GameObject* o : engine().allObjects())
      if (o->getComponent<Particles>() && !o->destroyRequested()) ++n;
    return n;
  }
  size_t destroySounds() {
    auto& a = admin();
    return a.ambience.audioDestroy ? h().platform.audio.countClip(qh::headless::RecordingAudio::Kind::OneShot,
                                                         a.ambience.audioDestroy->name)
                          : 0;
  }
};

}  // namespace pieces_test
