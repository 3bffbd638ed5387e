// Start-up of a saved full town (1200 pieces) to its first frame, headless: the
// scene "Main" built, the save read and every piece rebuilt. The game's own
// one-second loading cover is not in it: only the first frame is played.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/scene_main.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "platform/headless/headless.hpp"
#include "save/player_data.hpp"

namespace fs = std::filesystem;
using namespace qh;

namespace {

// 400 sea platforms with two storeys of blocks on each, every wall style and
// paint mixed through the town.
void writeFullTown(const fs::path& folder) {
  ByteGrid3 cubes(40, 10, 40), colors(40, 10, 40), specials(40, 10, 40), rotations(40, 10, 40);
  int n = 0;
  for (int x = 10; x < 30; ++x)
    for (int z = 10; z < 30; ++z) {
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
  PlayerData::SetInt("game", 1);
  PlayerData::SetInt("maxCrowns", 100000);
  PlayerData::SetInt("goldTotal", 10000000);
  PlayerData::detach();
}

struct Folder {
  fs::path path = fs::temp_directory_path() / ("qh-bench-startup-" + std::to_string(::getpid()));
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path);
    writeFullTown(path);
  }
  ~Folder() { fs::remove_all(path); }
};

Folder& folder() {
  static Folder f;
  return f;
}

void startTown(benchmark::State& state) {
  const fs::path& dir = folder().path;
  int crowns = 0;
  for (auto _ : state) {
    HeadlessPlatform platform;
    platform.storage.folder = dir;
    auto engine = std::make_unique<Engine>(platform.services());
    platform.attach(*engine);
    PlayerData::setSaveFolder(dir);
    registerMainScene(*engine);
    engine->loadScene("Main");
    platform.step(*engine, 1);
    crowns = Admin::admin ? Admin::admin->crowns : 0;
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

}  // namespace

BENCHMARK_MAIN();
