#pragma once
// GameFixture: the real scene "Main" on the headless platform with a temporary save
// folder, driven as a player drives it.
//
//   TEST_F(GameFixture, ...) {
//     boot();                          // empty save folder, clock at 2026-01-01
//     h().advance(1.1);                // the start's wait
//     pressButton("buttonWall");
//     tapSea(5, 7);                    // a sea platform in cell (5, 0, 7)
//     h().advance(2.1);                // its build
//     tapFace(5, 0, 7, 0, 1, 0);       // a block on its deck
//     restart();                       // a fresh start from the same save folder
//   }
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "game/admin.hpp"
#include "support/engine_harness.hpp"

namespace qh::test {

class GameFixture : public ::testing::Test {
 protected:
  GameFixture();
  ~GameFixture() override;

  // Starts the game from the save folder. `configure` runs on the fresh platform
  // before the scene loads (clock, device memory, language). Runs the first frame,
  // so the start-up has run and `startLevel` waits its second.
  void boot(const std::function<void(HeadlessPlatform&)>& configure = {});
  // Quits and starts again from the same save folder; the clock carries on from
  // where it was unless `configure` sets it.
  void restart(const std::function<void(HeadlessPlatform&)>& configure = {});
  // Boots and waits until the loading cover is gone.
  void bootReady(const std::function<void(HeadlessPlatform&)>& configure = {});
  // A returning player on an empty town: the tutorial done and the rating settled,
  // so nothing stands between the start and play. Waits until the cover is gone.
  void bootReturning(const std::function<void(HeadlessPlatform&)>& configure = {});

  EngineHarness& h() { return *harness_; }
  Admin& admin();
  const std::filesystem::path& saveDir() const { return saveDir_; }

  // Player actions. Each runs the frames a tap takes and no more.
  // The face of the piece in cell (X, Y, Z) whose offset is (x, y, z): a real
  // tap where the face shows; a face hidden behind others gets its click directly.
  // Fails the test (returns false) when there is no such face.
  bool tapFace(int X, int Y, int Z, int x, int y, int z);
  // The open sea of the cell under world (x, 0, z), tapped like a face: where a
  // deck or a building stands in front of it, it gets its click directly.
  void tapSea(float x, float z);
  // Any tap target: a real tap where it shows, else its click.
  void tapTarget(GameObject& target);
  bool pressButton(std::string_view binding) { return h().pressButton(binding); }
  void drag(vec2 from, vec2 to, int frames = 10) { h().drag(from, to, frames); }
  void pinch(vec2 centre, float from, float to, int frames = 10) { h().pinch(centre, from, to, frames); }
  // Holds the turn button for `seconds`, then lets go.
  void holdRotate(double seconds);
  void advance(double seconds) { h().advance(seconds); }
  // Builds take 2 s; this waits them out.
  void waitBuild() { h().advance(2.1); }

  // Lookup.
  GameObject* find(std::string_view name) { return h().find(name); }
  bool shown(std::string_view name);

  // The clock of the very first boot.
  static constexpr int64_t kStartClock = 1767225600;  // 2026-01-01 00:00:00 UTC

 private:
  std::filesystem::path saveDir_;
  std::unique_ptr<EngineHarness> harness_;
  int64_t lastClock_ = kStartClock;
};

}  // namespace qh::test
