#pragma once
// A running game of the scene "Main" for the piece tests: a fresh save folder,
// plenty of gold and crowns, and taps on the tap targets of pieces and the sea.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "build/click_targets.hpp"
#include "build/cube.hpp"
#include "build/cube0.hpp"
#include "build/ornament.hpp"
#include "build/particles.hpp"
#include "build/railing.hpp"
#include "content/scene_main.hpp"
#include "game/admin.hpp"
#include "roofs/roof_a.hpp"
#include "roofs/roof_b.hpp"
#include "roofs/roof_c.hpp"
#include "save/player_data.hpp"
#include "support/engine_harness.hpp"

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

class PiecesGame : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  std::unique_ptr<qh::test::EngineHarness> h;

  void SetUp() override {
    static std::atomic<int> serial{0};
    dir = std::filesystem::temp_directory_path() /
          ("quayholm-pieces-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    start();
  }
  void TearDown() override {
    h.reset();
    qh::PlayerData::setSaveFolder({});
    std::filesystem::remove_all(dir);
  }

  // Starts the game on the save folder, as a player opening the app.
  void start() {
    qh::PlayerData::setSaveFolder(dir);
    h = std::make_unique<qh::test::EngineHarness>();
    registerMainScene(h->engine);
    h->engine.loadScene("Main");
    h->advance(1.5);
    Admin& a = admin();
    if (a.tutorial) a.tutorial->setActive(false);
    // Enough of both for any session of these tests.
    a.goldTotal = 10'000'000;
    a.maxCrowns = 100'000;
    parkPointer();
  }
  // Closes the game and opens it again from what it saved.
  void restart() {
    h.reset();
    start();
  }

  Admin& admin() { return *Admin::admin; }
  qh::Engine& engine() { return h->engine; }

  // The pointer rests over the town, not over the interface.
  void parkPointer() {
    const qh::vec2 size(engine().screen().width, engine().screen().height);
    for (qh::vec2 f : {qh::vec2(0.5f, 0.55f), qh::vec2(0.5f, 0.7f), qh::vec2(0.4f, 0.6f)}) {
      engine().input().pointerMove(size * f);
      h->runFrames(1);
      if (!engine().pointerOverUI()) return;
    }
    FAIL() << "no place over the town to rest the pointer";
  }

  // ---- tools ----
  void tool(uint8_t code, uint8_t color = 0, uint8_t special = 0) {
    Admin& a = admin();
    a.type = code;
    a.select = false;
    a.color = color;
    a.special = special;
  }
  void deleteTool() {
    admin().type = 0;
    admin().select = false;
  }

  // ---- taps ----
  // The engine's release over a tap target.
  void release(qh::Component& target) {
    target.clicked();
    h->runFrames(1);
  }
  // Taps and lets a started build finish.
  void settle() {
    if (admin().building) h->advance(2.0);
    h->runFrames(1);
  }

  GameObject* piece(int x, int y, int z) { return admin().cubes(x, y, z).get(); }

  void tapSea(int x, int z) {
    for (GameObject* o : engine().allObjects()) {
      if (o->name() != "Base0") continue;
      qh::vec3 p = o->position();
      if (qh::roundToInt(p.x) == x && qh::roundToInt(p.z) == z) {
        release(*o->getComponent<Base0>());
        settle();
        return;
      }
    }
    ADD_FAILURE() << "no sea target at " << x << ", " << z;
  }

  // Taps the face of the piece in `cell` whose offset is (ox, oy, oz); (0, 1, 0) is
  // a block's top or a platform's deck. Returns whether such a face exists.
  bool tapFace(CellId cell, int ox, int oy, int oz) {
    qh::Component* t = faceTarget(cell, ox, oy, oz);
    if (!t) return false;
    release(*t);
    settle();
    return true;
  }
  qh::Component* faceTarget(CellId c, int ox, int oy, int oz) {
    GameObject* p = piece(c.x, c.y, c.z);
    if (!p) return nullptr;
    if (auto* o = p->getComponent<Ornament>()) return o;
    for (GameObject* ch : p->children()) {
      if (!ch->activeInHierarchy()) continue;
      if (auto* f = ch->getComponent<Floor0>(); f && ox == 0 && oy == 1 && oz == 0) return f;
      if (auto* w = ch->getComponent<Wall0>(); w && w->x == ox && w->z == oz && oy == 0) return w;
      if (auto* w = ch->getComponent<Wall>(); w && w->x == ox && w->y == oy && w->z == oz) return w;
      if (auto* w = ch->getComponent<WallR>(); w && w->x == ox && w->y == oy && w->z == oz) return w;
      if (auto* w = ch->getComponent<WallRA>(); w && w->x == ox && w->y == oy && w->z == oz) return w;
      if (auto* w = ch->getComponent<WallRB>(); w && w->x == ox && w->y == oy && w->z == oz) return w;
      if (auto* w = ch->getComponent<WallRC>(); w && w->x == ox && w->y == oy && w->z == oz) return w;
    }
    return nullptr;
  }

  // ---- building helpers (each as a player would do it) ----
  void platform(int x, int z) { tool(50); tapSea(x, z); }
  // A block on the deck or block below (x, y - 1, z).
  void blockOn(int x, int y, int z, uint8_t code = 50, uint8_t color = 0, uint8_t special = 0) {
    tool(code, color, special);
    ASSERT_TRUE(tapFace({x, y - 1, z}, 0, 1, 0)) << "nothing to build on below " << CellId{x, y, z};
  }
  // A block beside the block at `from`, across face f.
  void blockBeside(CellId from, int f, uint8_t code = 50, uint8_t color = 0, uint8_t special = 0) {
    tool(code, color, special);
    ASSERT_TRUE(tapFace(from, kDX[f], 0, kDZ[f])) << "no face " << f << " on " << from;
  }
  void remove(CellId c) {
    deleteTool();
    GameObject* p = piece(c.x, c.y, c.z);
    ASSERT_NE(p, nullptr) << "nothing to remove at " << c;
    qh::Component* t = p->getComponent<Ornament>();
    if (!t) t = faceTarget(c, 0, 1, 0);
    for (int f = 0; f < 4 && !t; ++f) t = faceTarget(c, kDX[f], 0, kDZ[f]);
    ASSERT_NE(t, nullptr) << "no tap target on " << c;
    release(*t);
    settle();
  }

  uint8_t code(int x, int y, int z) { return admin().cubesByt(x, y, z); }

  // Live smoke and debris effects.
  int effects() {
    int n = 0;
    for (GameObject* o : engine().allObjects())
      if (o->getComponent<Particles>() && !o->destroyRequested()) ++n;
    return n;
  }
};

}  // namespace pieces_test
