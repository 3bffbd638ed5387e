// Start-up of a saved full town (1200 pieces) to its first frame, headless: the
// scene "Main" built, the save read and every piece rebuilt. The game's own
// one-second loading cover is not in it: only the first frame is played.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "quantile.hpp"

#include "content/scene_main.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "game/taps.hpp"
#include "platform/headless/headless.hpp"
#include "full_town.hpp"

namespace fs = std::filesystem;
using namespace qh;

namespace {

struct Folder {
  fs::path path = fs::temp_directory_path() / ("qh-bench-startup-" + std::to_string(::getpid()));
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path);
    bench::writeFullTown(path);
  }
  ~Folder() { fs::remove_all(path); }
};

Folder& folder() {
  static Folder f;
  return f;
}

// The game on a 1280 x 720 screen, its scene loaded from `dir`, no frame played.
std::unique_ptr<Engine> loadGame(HeadlessPlatform& platform, const fs::path& dir) {
  platform.storage.folder = dir;
  platform.storage.waitForSaves = false;  // as in the window: the writer's thread syncs
  platform.screenWidth = 1280;
  platform.screenHeight = 720;
  auto engine = std::make_unique<Engine>(platform.services());
  platform.attach(*engine);
  registerMainScene(*engine);
  engine->loadScene("Main");
  return engine;
}

void startTown(benchmark::State& state) {
  int crowns = 0;
  for (auto _ : state) {
    HeadlessPlatform platform;
    auto engine = loadGame(platform, folder().path);
    platform.step(*engine, 1);
    crowns = Admin::admin ? Admin::admin->economy.crowns : 0;
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["pieces"] = crowns;
}

// The first start of a process also makes the meshes, sprites and sounds.
void BM_FullTownFirstStart(benchmark::State& state) { startTown(state); }
BENCHMARK(BM_FullTownFirstStart)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FullTownStart(benchmark::State& state) { startTown(state); }
BENCHMARK(BM_FullTownStart)->Unit(benchmark::kMillisecond);

// A block placed on top of the full town: the tap, the frame it lands in, and
// its save until it is durable on disk (files and folder synced). Each
// iteration builds on the next column, a storey higher once every column has
// one. p50_ms and p99_ms are of tap to durable save; frame_p50_ms,
// frame_p99_ms and frame_max_ms are of the tap's frame on the game's own
// thread, which hands the save to the writer's thread and never waits for it;
// save_p50_ms and save_p99_ms are of the frame's end to durable, the disk's
// part alone.
void BM_PlaceBlockInFullTown(benchmark::State& state) {
  const fs::path& dir = folder().path;
  const fs::path scratch = dir.string() + "-place";
  fs::remove_all(scratch);
  fs::copy(dir, scratch);
  HeadlessPlatform platform;
  auto engine = loadGame(platform, scratch);
  platform.run(*engine, 1.5);  // the rebuild and the loading cover
  Admin& admin = *Admin::admin;
  admin.economy.maxCrowns = 100000;  // room for more than the town's level allows
  admin.tools.buttonWall();
  platform.step(*engine, 1);
  // The finger rests on open screen, away from the interface.
  engine->input().pointerMove(vec2(engine->screen().width * 0.5f, engine->screen().height * 0.5f));
  int column = 0, y = 2, placed = 0;
  std::vector<double> durable, frames, saves;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    state.PauseTiming();
    if (column == 400) column = 0, ++y;
    const int X = 10 + column / 20, Z = 10 + column % 20;
    ++column;
    platform.run(*engine, 2.1);  // the last one's build: taps wait for it
    // Those 2.1 s pass here in a few milliseconds; in play the writer has
    // long put the last save's files in place by the next tap.
    PlayerData::waitInFolder();
    GameObject* top = y < 9 ? game::faceTarget(admin, X, y, Z, 0, 1, 0) : nullptr;
    state.ResumeTiming();
    if (!top) break;
    const auto t0 = Clock::now();
    admin.tools.immobile = true;  // a finger pressed without moving the camera
    game::clickDirect(*top);
    platform.step(*engine, 1);
    const auto t1 = Clock::now();
    PlayerData::waitDurable();
    const auto t2 = Clock::now();
    frames.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    durable.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    saves.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    state.PauseTiming();
    placed += admin.town.cubesByt(X, y + 1, Z) != 0;
    state.ResumeTiming();
  }
  state.counters["placed"] = placed;
  state.counters["p50_ms"] = quantile(durable, 0.5);
  state.counters["p99_ms"] = quantile(durable, 0.99);
  state.counters["save_p50_ms"] = quantile(saves, 0.5);
  state.counters["save_p99_ms"] = quantile(saves, 0.99);
  state.counters["frame_p50_ms"] = quantile(frames, 0.5);
  state.counters["frame_p99_ms"] = quantile(frames, 0.99);
  state.counters["frame_max_ms"] = frames.empty() ? 0.0 : *std::max_element(frames.begin(), frames.end());
  engine.reset();
  fs::remove_all(scratch);
}
BENCHMARK(BM_PlaceBlockInFullTown)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
