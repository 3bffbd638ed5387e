// A frame of a full town (1200 pieces) at 1280 x 720, offscreen: CPU time of game
// logic and of draw submission, with the draw calls it takes against the number
// of distinct mesh and material pairs drawn.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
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

struct Town {
  fs::path folder = fs::temp_directory_path() / ("qh-bench-town-" + std::to_string(::getpid()));
  desktop::GlWindow window;
  render::Renderer renderer;
  render::RenderTarget target;
  HeadlessPlatform platform;
  std::unique_ptr<Engine> engine;
  std::string error;
  bool ok = false;

  Town() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    fs::remove_all(folder);
    fs::create_directories(folder);
    bench::writeFullTown(folder);
    desktop::WindowConfig cfg;
    cfg.width = 64;
    cfg.height = 64;
    cfg.hidden = true;
    cfg.vsync = false;
    if (!window.open(cfg, &error) || !renderer.init(&error) || !target.create(kWidth, kHeight, &error)) return;
    platform.storage.folder = folder;
    platform.screenWidth = kWidth;
    platform.screenHeight = kHeight;
    engine = std::make_unique<Engine>(platform.services());
    platform.attach(*engine);
    registerMainScene(*engine);
    engine->loadScene("Main");
    platform.run(*engine, 1.5);  // the rebuild and the loading cover
    // Once, so that palette images and first uploads are not in the timings.
    renderer.render(*engine, target.framebuffer(), kWidth, kHeight);
    glFinish();
    // A look at the town the timings are of.
    if (const char* png = std::getenv("QH_TOWN_PICTURE"))
      render::writePng(png, kWidth, kHeight, renderer.readPixels(target.framebuffer(), kWidth, kHeight), &error);
    ok = true;
  }
  ~Town() {
    engine.reset();
    fs::remove_all(folder);
  }
};

Town& town() {
  static Town* t = new Town();  // the GL driver stays until exit
  return *t;
}

void report(benchmark::State& state, const render::FrameStats& s) {
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["collect_ms"] = s.collectMs;
  state.counters["mesh_material_pairs"] = s.batches;
  state.counters["objects_drawn"] = s.objectsDrawn;
  state.counters["vertices"] = static_cast<double>(s.vertices);
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["instance_bytes"] = static_cast<double>(s.instanceBytes);
  state.counters["submit_ms"] = s.submitMs;
  state.counters["pieces"] = Admin::admin ? Admin::admin->crowns : 0;
  state.counters["scene_objects"] = static_cast<double>(town().engine->objectCount());
}

// Logic and submission together, as one frame of the game costs the CPU.
void BM_TownFrame(benchmark::State& state) {
  Town& t = town();
  if (!t.ok) return state.SkipWithError(t.error.c_str());
  for (auto _ : state) {
    t.platform.step(*t.engine, 1);
    t.renderer.render(*t.engine, t.target.framebuffer(), kWidth, kHeight);
    state.PauseTiming();
    glFinish();  // the rasterizer's own time is not the frame's CPU cost
    state.ResumeTiming();
  }
  report(state, t.renderer.stats());
}
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMillisecond);

// Draw submission alone: collecting the town into batches and issuing them.
void BM_TownSubmit(benchmark::State& state) {
  Town& t = town();
  if (!t.ok) return state.SkipWithError(t.error.c_str());
  for (auto _ : state) {
    t.renderer.render(*t.engine, t.target.framebuffer(), kWidth, kHeight);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  report(state, t.renderer.stats());
}
BENCHMARK(BM_TownSubmit)->Unit(benchmark::kMillisecond);

// Submission while the camera glides: what is in view, and so the instance
// data, changes every frame.
void BM_TownPan(benchmark::State& state) {
  Town& t = town();
  if (!t.ok) return state.SkipWithError(t.error.c_str());
  Camera* cam = t.engine->mainCamera();
  if (!cam) return state.SkipWithError("no camera");
  GameObject& rig = cam->gameObject();
  const vec3 home = rig.localPosition();
  int n = 0;
  for (auto _ : state) {
    rig.setLocalPosition(home + vec3(0.05f * static_cast<float>(n++ % 20), 0, 0));
    t.renderer.render(*t.engine, t.target.framebuffer(), kWidth, kHeight);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  rig.setLocalPosition(home);
  report(state, t.renderer.stats());
}
BENCHMARK(BM_TownPan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
