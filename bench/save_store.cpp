// Save store costs against the reference serializer doing the same work: the
// four town files written and read, and one key set in a game-sized int file.
// When mcs and mono are on PATH the reference program (tests/save/interop) is
// compiled and timed first; each benchmark then reports reference_ns / ours as
// "vs_reference" (above 1: the store is faster).
//
// Like is compared with like: the reference writes in place and never syncs,
// so both sides write into a memory file system (/dev/shm, where a sync costs
// nothing) and the figures are serialization and writing. The store's whole
// commit still runs there (staged files, journal, renames). What making the
// save durable costs is measured apart, on the temporary folder's disk
// (BM_SaveCubesDurable), what the game's thread pays when the writer's
// thread does it (BM_SaveCubesHandOver), and how long such a save takes
// until it is durable (BM_SaveCubesUntilDurable).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "quantile.hpp"
#include "save/codec.hpp"
#include "save/player_data.hpp"

namespace fs = std::filesystem;
using namespace qh;

namespace {

std::map<std::string, double> g_reference;  // ns per operation

// On the disk (durable figures) or in memory (the rest, and the reference).
fs::path scratch(const char* name, bool disk = false) {
  std::error_code ec;
  const fs::path root = !disk && fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path p = root / ("qh-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

bool onPath(const char* tool) {
  std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

void timeReference() {
  fs::path src = fs::path(__FILE__).parent_path().parent_path() / "tests/save/interop/Interop.cs";
  if (!fs::exists(src) || !onPath("mcs") || !onPath("mono")) {
    std::fprintf(stderr, "reference serializer not available: no ratios\n");
    return;
  }
  fs::path dir = scratch("reference");
  fs::path exe = dir / "interop.exe";
  std::string build = "mcs -nologo -optimize+ -out:\"" + exe.string() + "\" \"" + src.string() + "\"";
  if (std::system(build.c_str()) != 0) return;
  std::string run = "mono \"" + exe.string() + "\" bench \"" + (dir / "files").string() + "\" 200";
  if (FILE* p = ::popen(run.c_str(), "r")) {
    char name[64];
    double ns;
    while (std::fscanf(p, "%63s %lf", name, &ns) == 2) g_reference[name] = ns;
    ::pclose(p);
  }
  fs::remove_all(dir);
}

struct Town {
  ByteGrid3 cubes{40, 10, 40}, colors{40, 10, 40}, specials{40, 10, 40}, rotations{40, 10, 40};
  BoolArray unlocks = BoolArray(120), unlocksCl = BoolArray(20), unlocksSp = BoolArray(40);
  Town() {
    cubes(5, 0, 7) = 50;
    cubes(5, 1, 7) = 56;
    colors(5, 1, 7) = 3;
    PlayerData::attach({&cubes, &colors, &specials, &rotations, &unlocks, &unlocksCl, &unlocksSp});
  }
  ~Town() { PlayerData::detach(); }
};

template <class F>
void measure(benchmark::State& state, const char* name, F&& op) {
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) op();
  double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.counters["ns_per_op"] = ns / static_cast<double>(state.iterations());
  if (auto it = g_reference.find(name); it != g_reference.end())
    state.counters["vs_reference"] = it->second / (ns / static_cast<double>(state.iterations()));
}

// A cell of each grid changes every time, so all four files are written, as
// the reference writes them: a save skips the files whose bytes are the same.
void saveCubes(benchmark::State& state, const char* name, bool disk) {
  fs::path dir = scratch("cubes", disk);
  PlayerData::setSaveFolder(dir);
  Town town;
  uint8_t n = 0;
  measure(state, name, [&] {
    ++n;
    for (ByteGrid3* g : {&town.cubes, &town.colors, &town.specials, &town.rotations}) (*g)(1, 1, 1) = n;
    PlayerData::SaveCubes();
  });
  PlayerData::setSaveFolder({});
  fs::remove_all(dir);
}

void BM_SaveCubes(benchmark::State& state) { saveCubes(state, "SaveCubes", false); }
// The same commit on the disk: four files, the journal and the folder synced.
void BM_SaveCubesDurable(benchmark::State& state) { saveCubes(state, "SaveCubesDurable", true); }

// The game's thread saving as it does in play, one save a frame: serialized,
// handed to the writer's thread, never waiting for the disk. A save still
// queued when the next comes is merged with it.
void BM_SaveCubesHandOver(benchmark::State& state) {
  fs::path dir = scratch("cubes", true);
  PlayerData::setSaveFolder(dir);
  Town town;
  PlayerData::saveByFrame(false);
  uint8_t n = 0;
  measure(state, "SaveCubesHandOver", [&] {
    ++n;
    for (ByteGrid3* g : {&town.cubes, &town.colors, &town.specials, &town.rotations}) (*g)(1, 1, 1) = n;
    PlayerData::SaveCubes();
    PlayerData::endFrame();
  });
  PlayerData::detach();  // waits for the writer
  PlayerData::setSaveFolder({});
  fs::remove_all(dir);
}

// The same four files saved the game's way, timed until the save is durable:
// handed over at the frame's end, then waited for. The writer has put the
// last save's files in place first, as it has long done by a player's next
// tap. Counters: p50_ms and p99_ms of the save until durable.
void BM_SaveCubesUntilDurable(benchmark::State& state) {
  fs::path dir = scratch("cubes-durable", true);
  PlayerData::setSaveFolder(dir);
  Town town;
  PlayerData::saveByFrame(false);
  std::vector<double> durable;
  uint8_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PlayerData::waitInFolder();
    ++n;
    for (ByteGrid3* g : {&town.cubes, &town.colors, &town.specials, &town.rotations}) (*g)(1, 1, 1) = n;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    PlayerData::SaveCubes();
    PlayerData::endFrame();
    PlayerData::waitDurable();
    durable.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["p50_ms"] = quantile(durable, 0.5);
  state.counters["p99_ms"] = quantile(durable, 0.99);
  PlayerData::detach();
  PlayerData::setSaveFolder({});
  fs::remove_all(dir);
}

void BM_GetCubes(benchmark::State& state) {
  fs::path dir = scratch("cubes");
  PlayerData::setSaveFolder(dir);
  Town town;
  PlayerData::SaveCubes();
  measure(state, "GetCubes", [] { PlayerData::GetCubes(); });
  fs::remove_all(dir);
}

void BM_SetInt(benchmark::State& state) {
  fs::path dir = scratch("ints");
  PlayerData::setSaveFolder(dir);
  for (const char* k : {"diamonds", "goldTotal", "maxCrowns", "level", "taxes", "game", "Language"})
    PlayerData::SetInt(k, 1);
  int gold = 0;
  measure(state, "SetInt", [&] { PlayerData::SetInt("goldTotal", gold++); });
  fs::remove_all(dir);
}

// The writer alone, into memory, against the reference serializer into a
// MemoryStream: what is left when the durable file writes are taken away.
void BM_EncodeInts(benchmark::State& state) {
  IntMap m;
  for (const char* k : {"diamonds", "goldTotal", "maxCrowns", "level", "taxes", "game", "Language"}) m.set(k, 1);
  measure(state, "EncodeInts", [&] { benchmark::DoNotOptimize(codec::encode(m)); });
}

void BM_EncodeGrid(benchmark::State& state) {
  Town town;
  measure(state, "EncodeGrid", [&] { benchmark::DoNotOptimize(codec::encode(town.cubes)); });
}

BENCHMARK(BM_SaveCubes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveCubesDurable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveCubesHandOver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveCubesUntilDurable)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetCubes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeInts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeGrid)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  timeReference();
  for (auto& [name, ns] : g_reference) std::fprintf(stderr, "reference %s: %.0f ns\n", name.c_str(), ns);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
