// Frames of towns of 0, 300, 600 and 1200 pieces at 1280 x 720, offscreen: CPU
// time of game logic and of draw submission, with the draw calls it takes
// against the number of distinct mesh and material pairs drawn; and the full
// town's frame with and without shadows, at rest and with the camera gliding.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "content/scene_main.hpp"
#include "game/admin.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/gl_window.hpp"
#include "render/gl.hpp"
#include "render/renderer.hpp"
#include "full_town.hpp"

namespace fs = std::filesystem;
using namespace qh;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The GL context and the picture's target, kept for the whole run: the
// driver stays until exit.
struct Gl {
  desktop::GlWindow window;
  render::RenderTarget target;
  std::string error;
  bool ok = false;
  Gl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    desktop::WindowConfig cfg;
    cfg.width = 64;
    cfg.height = 64;
    cfg.hidden = true;
    cfg.vsync = false;
    ok = window.open(cfg, &error) && target.create(kWidth, kHeight, &error);
  }
};

Gl& gl() {
  static Gl* g = new Gl();
  return *g;
}

// One town of `pieces` pieces at a time: the game has one controller.
struct Town {
  int pieces;
  fs::path folder = fs::temp_directory_path() / ("qh-bench-town-" + std::to_string(::getpid()));
  render::Renderer renderer;
  HeadlessPlatform platform;
  std::unique_ptr<Engine> engine;
  std::string error;
  bool ok = false;

  explicit Town(int n) : pieces(n) {
    if (!gl().ok) {
      error = gl().error;
      return;
    }
    fs::remove_all(folder);
    fs::create_directories(folder);
    bench::writeTown(folder, pieces);
    if (!renderer.init(&error)) return;
    platform.storage.folder = folder;
    platform.screenWidth = kWidth;
    platform.screenHeight = kHeight;
    engine = std::make_unique<Engine>(platform.services());
    platform.attach(*engine);
    registerMainScene(*engine);
    engine->loadScene("Main");
    platform.run(*engine, 1.5);  // the rebuild and the loading cover
    // A second of frames, so that palette images and first uploads are not in
    // the timings: what is timed is a town at rest.
    for (int i = 0; i < 30; ++i) {
      renderer.render(*engine, gl().target.framebuffer(), kWidth, kHeight);
      glFinish();
    }
    // A look at the town the timings are of.
    if (const char* png = std::getenv("QH_TOWN_PICTURE"))
      render::writePng(std::string(png) + "-" + std::to_string(pieces) + ".png", kWidth, kHeight,
                       renderer.readPixels(gl().target.framebuffer(), kWidth, kHeight), &error);
    // A second of frames at the game's rate, for a look at the sea moving.
    if (const char* clip = std::getenv("QH_TOWN_CLIP"))
      for (int i = 0; i < 30; ++i) {
        platform.step(*engine, 1);
        renderer.render(*engine, gl().target.framebuffer(), kWidth, kHeight);
        render::writePng(std::string(clip) + "-" + std::to_string(pieces) + "-" + std::to_string(100 + i) + ".png",
                         kWidth, kHeight, renderer.readPixels(gl().target.framebuffer(), kWidth, kHeight), &error);
      }
    ok = true;
  }
  ~Town() {
    engine.reset();
    fs::remove_all(folder);
  }
};

std::unique_ptr<Town>& townSlot() {
  static std::unique_ptr<Town> t;
  return t;
}

Town& town(int pieces) {
  std::unique_ptr<Town>& t = townSlot();
  if (!t || t->pieces != pieces) {
    t.reset();
    t = std::make_unique<Town>(pieces);
  }
  return *t;
}

void report(benchmark::State& state, Town& t) {
  const render::FrameStats& s = t.renderer.stats();
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["collect_ms"] = s.collectMs;
  state.counters["mesh_material_pairs"] = s.batches;
  state.counters["objects_drawn"] = s.objectsDrawn;
  state.counters["vertices"] = static_cast<double>(s.vertices);
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["instance_bytes"] = static_cast<double>(s.instanceBytes);
  state.counters["submit_ms"] = s.submitMs;
  state.counters["pieces"] = Admin::admin ? Admin::admin->economy.crowns : 0;
  state.counters["scene_objects"] = static_cast<double>(t.engine->objectCount());
  state.counters["shadow_ms"] = s.shadowMs;
  state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
  state.counters["shadow_objects"] = s.shadowObjectsDrawn;
  state.counters["shadow_triangles"] = static_cast<double>(s.shadowTriangles);
  state.counters["from_picture"] = s.fromPicture ? 1 : 0;
}

// Shadows on or off for one benchmark, both at full render scale (the bench's
// 4 GB device gets 0.9, which has none); as before after it.
struct Shadows {
  Engine& engine;
  float scale;
  bool was;
  Shadows(Engine& e, bool on) : engine(e), scale(e.renderScale), was(e.renderSettings.shadows) {
    engine.renderSettings.shadows = on;
    engine.renderScale = 1.0f;
  }
  ~Shadows() {
    engine.renderSettings.shadows = was;
    engine.renderScale = scale;
  }
};

// Game logic alone: one frame of the town at rest.
void BM_TownLogic(benchmark::State& state) {
  Town& t = town(static_cast<int>(state.range(0)));
  if (!t.ok) return state.SkipWithError(t.error.c_str());
  for (auto _ : state) t.platform.step(*t.engine, 1);
  report(state, t);
}

// Draw submission alone: bringing the batches up to date and issuing them.
void BM_TownSubmit(benchmark::State& state) {
  Town& t = town(static_cast<int>(state.range(0)));
  if (!t.ok) return state.SkipWithError(t.error.c_str());
  for (auto _ : state) {
    t.renderer.render(*t.engine, gl().target.framebuffer(), kWidth, kHeight);
    state.PauseTiming();
    glFinish();  // the rasterizer's own time is not the frame's CPU cost
    state.ResumeTiming();
  }
  report(state, t);
}

// The same at the render scale of a desktop with memory to spare: full size,
// with shadows (kept while the town rests), and no scaled copy of the scene.
// The towns above are drawn at the bench device's 0.9 and scaled up.
void BM_TownSubmitFullScale(benchmark::State& state) {
  Town& t = town(static_cast<int>(state.range(0)));
  if (!t.ok) return state.SkipWithError(t.error.c_str());
  Shadows shadows(*t.engine, true);
  BM_TownSubmit(state);
}

// CPU time of the calling thread, in milliseconds.
double threadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Frames one after another: game logic and submission timed, the GPU's own
// work waited for outside the timing unless `drawn` (on llvmpipe the rasterizer
// is the same CPU, so that is what a software-rendered frame costs). `pan` 1
// glides the camera as a slow drag does, so that what is in view changes every
// frame; 2 sweeps it over the town as a quick fling does, a few units a frame,
// so that the shadow map has to be drawn again nearly every frame too.
void playFrames(benchmark::State& state, Town& t, bool drawn, int pan) {
  GameObject& rig = t.engine->mainCamera()->gameObject();
  const vec3 home = rig.localPosition();
  int n = 0, held = 0;
  const double cpu0 = threadMs();
  for (auto _ : state) {
    const int k = n++;
    if (pan == 1) rig.setLocalPosition(home + vec3(0.05f * static_cast<float>(k % 20), 0, 0));
    if (pan == 2) rig.setLocalPosition(home + vec3(4.0f * static_cast<float>(k % 5 - 2), 0, 0));
    t.platform.step(*t.engine, 1);
    t.renderer.render(*t.engine, gl().target.framebuffer(), kWidth, kHeight);
    held += t.renderer.stats().held ? 1 : 0;
    if (drawn) {
      glFinish();
      continue;
    }
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  // The game's thread alone: its logic and submission, not the rasterizer's.
  const double gameMs = state.iterations() ? (threadMs() - cpu0) / static_cast<double>(state.iterations()) : 0.0;
  rig.setLocalPosition(home);
  report(state, t);
  state.counters["game_thread_ms"] = gameMs;
  state.counters["held_frames"] = n ? static_cast<double>(held) / n : 0.0;
}

// Logic and submission together, as one frame of the game costs the CPU.
void BM_TownFrame(benchmark::State& state) {
  Town& t = town(static_cast<int>(state.range(0)));
  if (!t.ok) return state.SkipWithError(t.error.c_str());
  playFrames(state, t, false, 0);
}

// The full town's frame without shadows and with them (a town at rest keeps its
// shadow map, a gliding camera mostly too, a sweeping one redraws it), on the
// CPU alone and with the GPU's work.
void BM_TownShadows(benchmark::State& state) {
  Town& t = town(1200);
  if (!t.ok) return state.SkipWithError(t.error.c_str());
  Shadows shadows(*t.engine, state.range(0) != 0);
  playFrames(state, t, state.range(2) != 0, static_cast<int>(state.range(1)));
}

// Frames that show the last one's picture but for the sea left undrawn, as
// the game's window does, for one benchmark.
struct Holding {
  render::Renderer& renderer;
  Holding(render::Renderer& r, bool on) : renderer(r) { renderer.setFrameHolding(on); }
  ~Holding() { renderer.setFrameHolding(false); }
};

// A town at rest frame after frame, logic, submission and the GPU's work, as
// the CPU time of all of the process's threads: on llvmpipe the rasterizer's
// threads are the GPU, so work moved off the game's thread onto them still
// counts. At the bench device's render scale and, with `full` 1, at render
// scale 1 with shadows; with `held` 1 as the game's window draws, the sea
// stepping 15 times a second (`held_frames`: the share of frames not drawn).
void BM_TownAtRestAllThreads(benchmark::State& state) {
  Town& t = town(static_cast<int>(state.range(0)));
  if (!t.ok) return state.SkipWithError(t.error.c_str());
  Holding holding(t.renderer, state.range(2) != 0);
  std::optional<Shadows> shadows;
  if (state.range(1) != 0) shadows.emplace(*t.engine, true);
  playFrames(state, t, true, 0);
}

// The full town with the camera gliding, as the CPU time of all of the
// process's threads: what a moving camera costs the rasterizer too. At the
// bench device's render scale and, with `full` 1, at render scale 1 with shadows.
void BM_TownGlideAllThreads(benchmark::State& state) {
  Town& t = town(1200);
  if (!t.ok) return state.SkipWithError(t.error.c_str());
  if (state.range(0) == 0) return playFrames(state, t, true, 1);
  Shadows shadows(*t.engine, true);
  playFrames(state, t, true, 1);
}

// Submission while the camera glides over the full town: what is in view, and
// so the instance data, changes every frame.
void BM_TownPan(benchmark::State& state) {
  Town& t = town(1200);
  if (!t.ok) return state.SkipWithError(t.error.c_str());
  Camera* cam = t.engine->mainCamera();
  if (!cam) return state.SkipWithError("no camera");
  GameObject& rig = cam->gameObject();
  const vec3 home = rig.localPosition();
  int n = 0;
  for (auto _ : state) {
    rig.setLocalPosition(home + vec3(0.05f * static_cast<float>(n++ % 20), 0, 0));
    t.renderer.render(*t.engine, gl().target.framebuffer(), kWidth, kHeight);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  rig.setLocalPosition(home);
  report(state, t);
}

// Sizes in order, so that each town is made once.
void townSizes(benchmark::internal::Benchmark* b) {
  for (int pieces : {0, 300, 600, 1200}) b->Arg(pieces);
}
BENCHMARK(BM_TownLogic)->Apply(townSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TownSubmit)->Apply(townSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TownSubmitFullScale)->Apply(townSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TownFrame)->Apply(townSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TownPan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TownAtRestAllThreads)
    ->ArgNames({"pieces", "full", "held"})
    ->ArgsProduct({{0, 1200}, {0, 1}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TownGlideAllThreads)->ArgName("full")->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TownShadows)
    ->ArgNames({"shadows", "pan", "drawn"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The last town saves as it closes: it goes while the game's saving (made
  // after the town's slot, so gone before it at exit) is still there.
  townSlot().reset();
  return 0;
}
