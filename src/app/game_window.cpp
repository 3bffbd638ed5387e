// The game in a desktop window (SDL2, OpenGL ES 3), or one offscreen picture of it.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "content/scene_main.hpp"
#include "engine/engine.hpp"
#include "platform/sdl/desktop_services.hpp"
#include "platform/sdl/gl_window.hpp"
#include "platform/sdl/input_mapper.hpp"
#include "render/renderer.hpp"
#include "save/player_data.hpp"
#include "ui/camera.hpp"

namespace qh::app {

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

int fail(const std::string& message) {
  std::fprintf(stderr, "quayholm: %s\n", message.c_str());
  return 1;
}

// A picture is taken on a clock that only the frames move, so the same
// session always gives the same picture.
class SteppedClock : public qh::Clock {
 public:
  explicit SteppedClock(double start) : seconds_(start) {}
  int64_t unixTime() override { return static_cast<int64_t>(std::floor(seconds_)); }
  void advance(double s) { seconds_ += s; }

 private:
  double seconds_;
};

struct Running {
  double sum = 0, worst = 0;
  long n = 0;
  void add(double v) {
    sum += v;
    worst = std::max(worst, v);
    ++n;
  }
  double mean() const { return n ? sum / static_cast<double>(n) : 0.0; }
};

struct FrameStatistics {
  Running frame, logic, submit, drawCalls, objects;
  void print() const {
    std::printf("frames %ld\n", frame.n);
    std::printf("frame time      mean %.3f ms  worst %.3f ms\n", frame.mean(), frame.worst);
    std::printf("game logic      mean %.3f ms  worst %.3f ms\n", logic.mean(), logic.worst);
    std::printf("draw submission mean %.3f ms  worst %.3f ms\n", submit.mean(), submit.worst);
    std::printf("draw calls      mean %.1f  worst %.0f\n", drawCalls.mean(), drawCalls.worst);
    std::printf("objects drawn   mean %.1f  worst %.0f\n", objects.mean(), objects.worst);
  }
};

// Q / E and the arrow keys hold the camera's rotate button, turning the way
// the key says.
class RotateKeys {
 public:
  void press(Engine& e, int sign) {
    ButtonRotate* b = find(e);
    if (!b) return;
    if ((b->direccion > 0 ? 1 : -1) != sign) b->changeDireccion();
    if (!held_) b->pointerDown();
    held_ = sign;
  }
  void release(Engine& e, int sign) {
    if (held_ != sign) return;
    held_ = 0;
    if (ButtonRotate* b = find(e)) b->pointerUp();
  }

 private:
  static ButtonRotate* find(Engine& e) {
    for (GameObject* o : e.allObjects())
      if (auto* b = o->getComponent<ButtonRotate>(); b && o->activeInHierarchy()) return b;
    return nullptr;
  }
  int held_ = 0;
};

struct Desktop {
  desktop::DesktopClock clock;
  desktop::DesktopDevice device;
  desktop::DesktopRandom random;
  std::unique_ptr<desktop::DesktopStorage> storage;
  TableLocalization localization;
  desktop::MemoryNotifications notifications;
};

}  // namespace

int runWindow(const Options& options) {
  // Every check a player can fail comes before the game reads its saves.
  const std::filesystem::path folder =
      desktop::saveFolderFor(options.saveDir.value_or(""), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  std::string error;
  if (!desktop::prepareSaveFolder(folder, &error)) return fail(error);

  const bool picture = options.screenshot.has_value();
  desktop::GlWindow window;
  desktop::WindowConfig cfg;
  cfg.width = options.windowWidth;
  cfg.height = options.windowHeight;
  cfg.fullscreen = options.fullscreen && !picture;
  cfg.hidden = picture;
  cfg.vsync = !picture;
  if (!window.open(cfg, &error)) return fail(error);
  render::Renderer renderer;
  if (!renderer.init(&error)) return fail(error);
  render::RenderTarget target;
  if (picture && !target.create(options.windowWidth, options.windowHeight, &error)) return fail(error);

  Desktop d;
  d.storage = std::make_unique<desktop::DesktopStorage>(folder);
  SteppedClock pictureClock(static_cast<double>(d.clock.unixTime()));
  Services services;
  services.clock = picture ? static_cast<qh::Clock*>(&pictureClock) : &d.clock;
  services.device = &d.device;
  services.random = &d.random;
  services.storage = d.storage.get();
  services.localization = &d.localization;
  services.notifications = &d.notifications;
  PlayerData::setSaveFolder(folder);

  Engine engine(services);
  engine.renderScale = options.renderScale;
  auto setScreen = [&] {
    int w = options.windowWidth, h = options.windowHeight;
    if (!picture) window.drawableSize(&w, &h);
    engine.screen().width = w;
    engine.screen().height = h;
    engine.screen().dpi = window.dpi();
  };
  setScreen();
  registerMainScene(engine);
  engine.loadScene("Main");

  FrameStatistics stats;
  if (picture) {
    if (options.script)
      return fail("--script with --screenshot needs the scripted session runner, which this build lacks");
    const double step = 1.0 / 30.0;
    const int frames = std::max(1, static_cast<int>(std::lround(options.after.value_or(2.0) * 30.0)));
    for (int i = 0; i < frames; ++i) {
      auto t0 = Clock::now();
      engine.frame(step);
      pictureClock.advance(step);
      double logic = msSince(t0);
      // Only the last frame is drawn; earlier ones would be thrown away.
      if (i + 1 == frames) {
        renderer.render(engine, target.framebuffer(), target.width(), target.height());
        stats.submit.add(renderer.stats().submitMs);
        stats.drawCalls.add(renderer.stats().drawCalls);
        stats.objects.add(renderer.stats().objectsDrawn);
      }
      stats.logic.add(logic);
      stats.frame.add(msSince(t0));
    }
    auto px = renderer.readPixels(target.framebuffer(), target.width(), target.height());
    if (!render::writePng(*options.screenshot, target.width(), target.height(), px, &error)) return fail(error);
    if (options.stats) stats.print();
    return 0;
  }

  desktop::InputMapper mapper;
  RotateKeys rotate;
  auto updateSizes = [&] {
    int ww, wh, dw, dh;
    window.windowSize(&ww, &wh);
    window.drawableSize(&dw, &dh);
    mapper.setSizes(ww, wh, dw, dh);
    setScreen();
  };
  updateSizes();
  const auto start = Clock::now();
  auto last = Clock::now();
  bool running = true;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (mapper.handle(e, engine.input())) {
        case desktop::WindowAction::Quit: running = false; break;
        case desktop::WindowAction::ToggleFullscreen: window.toggleFullscreen(); break;
        case desktop::WindowAction::Resized: updateSizes(); break;
        case desktop::WindowAction::RotateLeftDown: rotate.press(engine, -1); break;
        case desktop::WindowAction::RotateLeftUp: rotate.release(engine, -1); break;
        case desktop::WindowAction::RotateRightDown: rotate.press(engine, 1); break;
        case desktop::WindowAction::RotateRightUp: rotate.release(engine, 1); break;
        case desktop::WindowAction::None: break;
      }
    }
    if (!running) break;
    // Hold the game's own frame rate on faster displays.
    const int fps = std::max(engine.targetFrameRate(), 1);
    const double period = 1000.0 / fps;
    double since = msSince(last);
    if (since < period - 1.0) {
      SDL_Delay(static_cast<Uint32>(period - since - 0.5));
      continue;
    }
    const double dt = std::min(msSince(last) / 1000.0, 0.25);
    last = Clock::now();
    auto t0 = Clock::now();
    mapper.beginFrame(engine.input());
    engine.frame(dt);
    stats.logic.add(msSince(t0));
    int w, h;
    window.drawableSize(&w, &h);
    renderer.render(engine, 0, w, h);
    stats.submit.add(renderer.stats().submitMs);
    stats.drawCalls.add(renderer.stats().drawCalls);
    stats.objects.add(renderer.stats().objectsDrawn);
    window.swap();
    stats.frame.add(msSince(t0));
    if (options.after && msSince(start) >= *options.after * 1000.0) running = false;
  }
  if (options.stats) stats.print();
  return 0;
}

}  // namespace qh::app
