// The game in a desktop window (SDL2, OpenGL ES 3), or one offscreen picture of it.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_folder_lock.hpp"
#include "app/game_save_folder.hpp"
#include "app/game_visit.hpp"
#include "app/game_script.hpp"
#include "app/options.hpp"
#include "app/session.hpp"
#include "content/music.hpp"
#include "content/scene_main.hpp"
#include "content/strings.hpp"
#include "engine/engine.hpp"
#include "game/bindings.hpp"
#include "game/script.hpp"
#include "platform/common/random.hpp"
#include "platform/headless/headless.hpp"
#include "platform/sdl/desktop_notifications.hpp"
#include "platform/sdl/desktop_services.hpp"
#include "platform/sdl/desktop_sharing.hpp"
#include "platform/sdl/gl_window.hpp"
#include "platform/sdl/input_mapper.hpp"
#ifdef QH_HAVE_OPENAL
#include "platform/sdl/openal_audio.hpp"
#endif
#include "render/gl.hpp"
#include "render/renderer.hpp"
#include "ui/camera.hpp"

namespace qh::app {

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// CPU time of this thread: what game logic and submission cost, without the
// waits on the display.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "quayholm: %s\n", message.c_str());
  return 1;
}

// Draws the frame again at `w` x `h` into the user's pictures folder, under
// Quayholm/. The path shown to the player, or empty when it could not be saved.
std::string takePhoto(render::Renderer& renderer, Engine& engine, int w, int h) {
  std::string error;
  const std::filesystem::path pictures = desktop::picturesFolder();
  std::error_code ec;
  if (pictures.empty()) error = "no pictures folder";
  const std::filesystem::path folder = pictures / "Quayholm";
  if (error.empty() && !std::filesystem::create_directories(folder, ec) && ec) error = ec.message();
  render::RenderTarget shot;
  if (error.empty() && !shot.create(w, h, &error)) error = "cannot draw a photo: " + error;
  if (error.empty()) {
    renderer.render(engine, shot.framebuffer(), w, h);
    const auto px = renderer.readPixels(shot.framebuffer(), w, h);
    const std::filesystem::path file = desktop::photoPath(folder, desktop::DesktopClock().unixTime());
    if (render::writePng(file.string(), w, h, px, &error)) return file.string();
  }
  std::fprintf(stderr, "quayholm: the photo was not saved: %s\n", error.c_str());
  return {};
}

// Scripted sessions and pictures run on a clock that only the frames move, so
// the same session always gives the same picture; a live window reads the
// system clock.
class GameClock : public qh::Clock {
 public:
  int64_t unixTime() override {
    return stepped_ ? static_cast<int64_t>(std::floor(seconds_)) : real_.unixTime();
  }
  void set(int64_t s) { stepped_ = true, seconds_ = static_cast<double>(s); }
  void advance(double s) { seconds_ += s; }
  void live() { stepped_ = false; }

 private:
  desktop::DesktopClock real_;
  bool stepped_ = false;
  double seconds_ = 0;
};

// The desktop device, with what a script says the next start should see.
class GameDevice : public qh::Device {
 public:
  std::optional<int> memory;
  std::optional<std::string> language;
  std::string systemLanguage() override { return language ? *language : real_.systemLanguage(); }
  int memoryMB() override { return memory ? *memory : real_.memoryMB(); }
  void openURL(const std::string& url) override { real_.openURL(url); }

 private:
  desktop::DesktopDevice real_;
};

// A figure over the frames: mean, worst and, for --stats, the median and the
// 95th percentile. The first frame (the start-up's: reading the town and
// building it) is kept apart, so that it weighs on none of them.
struct Running {
  double sum = 0, worst = 0;
  long n = 0;
  bool first = true;
  double start = 0;  // the first frame's value
  std::vector<double> samples;
  bool keep = false;  // keep every sample, for the median and the percentile
  void add(double v) {
    if (first) {
      first = false;
      start = v;
      return;
    }
    sum += v;
    worst = std::max(worst, v);
    ++n;
    if (keep) samples.push_back(v);
  }
  double mean() const { return n ? sum / static_cast<double>(n) : 0.0; }
  // The value a share `q` of the frames stays at or under.
  double quantile(double q) const {
    if (samples.empty()) return 0.0;
    std::vector<double> v = samples;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
  }
  // "mean 1.234 ms  median 1.200 ms  p95 2.000 ms  worst 3.000 ms", with `unit` and `digits`.
  std::string line(const char* unit, int digits) const {
    char b[200];
    std::snprintf(b, sizeof b, "mean %.*f%s  median %.*f%s  p95 %.*f%s  worst %.*f%s", digits, mean(), unit, digits,
                  quantile(0.5), unit, digits, quantile(0.95), unit, digits, worst, unit);
    return b;
  }
};

struct FrameStatistics {
  Running frame, logic, submit, drawCalls, objects;
  Running shadowSubmit, shadowDrawCalls;  // frames with shadows only
  long fromPicture = 0;  // frames whose town came from its picture at rest
  long held = 0;         // frames not drawn: only the sea would have moved
  long counted = 0;      // frames after the first
  bool first = true;
  void keepSamples() {
    for (Running* r : {&frame, &logic, &submit, &drawCalls, &objects, &shadowSubmit, &shadowDrawCalls}) r->keep = true;
  }
  bool startDrawn = true;  // the start-up frame was drawn
  void afterStartUp() {
    for (Running* r : {&submit, &drawCalls, &objects, &shadowSubmit, &shadowDrawCalls}) r->first = false;
    first = startDrawn = false;
  }
  void drawn(const render::FrameStats& s) {
    drawCalls.add(s.drawCalls);
    objects.add(s.objectsDrawn);
    const bool start = first;
    first = false;
    if (!start) {
      ++counted;
      fromPicture += s.fromPicture ? 1 : 0;
      held += s.held ? 1 : 0;
    }
    if (!s.shadows) return;
    shadowSubmit.add(s.shadowMs);
    shadowDrawCalls.add(s.shadowDrawCalls);
  }
  void print() const {
    std::printf("frames %ld and the start-up frame\n", frame.n);
    if (startDrawn)
      std::printf("start-up frame  frame %.3f ms  logic %.3f ms  submission %.3f ms  draw calls %.0f\n", frame.start,
                  logic.start, submit.start, drawCalls.start);
    else
      std::printf("start-up frame  logic %.3f ms\n", logic.start);
    std::printf("frame time      %s\n", frame.line(" ms", 3).c_str());
    std::printf("game logic      %s  (CPU)\n", logic.line(" ms", 3).c_str());
    std::printf("draw submission %s  (CPU)\n", submit.line(" ms", 3).c_str());
    std::printf("draw calls      %s\n", drawCalls.line("", 1).c_str());
    std::printf("objects drawn   %s\n", objects.line("", 1).c_str());
    std::printf("town at rest    %ld of %ld frames drawn from its picture, %ld not drawn (the sea's step)\n",
                fromPicture, counted, held);
    // Its time is part of the draw submission above; its draw calls are not.
    if (shadowSubmit.n == 0 && shadowSubmit.first) {
      std::printf("shadow pass     off\n");
      return;
    }
    std::printf("shadow pass     %s  (CPU, of the draw submission)\n", shadowSubmit.line(" ms", 3).c_str());
    std::printf("shadow calls    %s\n", shadowDrawCalls.line("", 1).c_str());
  }
};

// What a scripted window shares stays in it, as headless; but the window can
// draw, so the album gets real pictures of the town.
class ScriptedSharing : public headless::HeadlessSharing {
 public:
  std::function<std::vector<uint8_t>(int longSide)> draw;
  void takeTownPicture(int longSide, std::function<void(std::vector<uint8_t>)> done) override {
    if (!draw) return HeadlessSharing::takeTownPicture(longSide, std::move(done));
    done(draw(longSide));
  }
};

// The running game in the window; a script's restart quits it and starts again
// from the same save folder.
class WindowGame : public game::ScriptHost {
 public:
  // `steppedFrom`: the clock's start when only the frames move it; none for a live game.
  WindowGame(std::filesystem::path folder, float renderScale, std::optional<int64_t> steppedFrom,
             AudioBackend* audio, std::function<void(Engine&)> onStart)
      : seed_(steppedFrom ? std::optional<uint32_t>(kScriptSeed) : std::nullopt),
        storage_(std::move(folder)),
        onStart_(std::move(onStart)),
        game_({.services = [this] { return services(); },
               .prepare =
                   [this](Engine& e) {
                     onStart_(e);
                     return true;
                   },
               .renderScale = renderScale,
               .audio = audio}) {
    if (steppedFrom) clock_.set(*steppedFrom);
    // Reminders of a session on a stepped clock would fall due at made-up times:
    // they are only kept, as headless, and never reach the desktop.
    if (steppedFrom)
      notifications_ = std::make_unique<headless::HeadlessNotifications>();
    else
      notifications_ = std::make_unique<desktop::SystemdNotifications>();
    // Scripted sessions share and take photos as headless does: nothing leaves them.
    if (steppedFrom)
      sharing_ = std::make_unique<ScriptedSharing>();
    else
      sharing_ = std::make_unique<desktop::DesktopSharing>();
    content::addStringTables(localization_);
    game_.start();
  }

  Engine& engine() override { return game_.engine(); }
  GameClock& clock() { return clock_; }
  // The photo the game asked for since the last frame (live windows only).
  std::function<void(std::string)> photoRequest() {
    auto* d = dynamic_cast<desktop::DesktopSharing*>(sharing_.get());
    return d ? d->takeRequest() : nullptr;
  }
  // How a scripted session draws the album's pictures.
  void drawPicturesWith(std::function<std::vector<uint8_t>(int)> draw) {
    if (auto* s = dynamic_cast<ScriptedSharing*>(sharing_.get())) s->draw = std::move(draw);
  }
  // The album's picture of the town asked for since the last frame.
  std::function<void(std::vector<uint8_t>)> pictureRequest(int* longSide) {
    auto* d = dynamic_cast<desktop::DesktopSharing*>(sharing_.get());
    return d ? d->takePictureRequest(longSide) : nullptr;
  }
  void setClock(int64_t unixSeconds) override { clock_.set(unixSeconds); }
  void advanceClock(double seconds) override { clock_.advance(seconds); }
  void playFrame(double seconds) override {
    double c0 = cpuMs();
    game_.frame(seconds);
    logic.add(cpuMs() - c0);
  }
  Running logic;  // game logic time of the stepped frames
  void restart() override {
    game_.stop();
    game_.start();
  }
  void setMemoryMB(int mb) override { device_.memory = mb; }
  void setSystemLanguage(const std::string& language) override { device_.language = language; }

  // Scripted sessions: the clock of the headless runs, and a fixed draw of chance.
  static constexpr int64_t kScriptClock = 1767225600;  // 2026-01-01 00:00:00 UTC
  static constexpr uint32_t kScriptSeed = 12345;

 private:
  Services services() {
    // Every start draws from the seed again, as a headless start does.
    random_ = platform::SystemRandom(seed_);
    Services services;
    services.clock = &clock_;
    services.device = &device_;
    services.random = &random_;
    services.storage = &storage_;
    services.localization = &localization_;
    services.notifications = notifications_.get();
    services.sharing = sharing_.get();
    return services;
  }

  std::unique_ptr<Sharing> sharing_;
  GameClock clock_;
  GameDevice device_;
  std::optional<uint32_t> seed_;
  platform::SystemRandom random_;
  desktop::DesktopStorage storage_;
  TableLocalization localization_;
  std::unique_ptr<Notifications> notifications_;
  std::function<void(Engine&)> onStart_;
  app::Session game_;  // last: the game goes before the services it runs on
};

}  // namespace

int runWindow(const Options& options) {
  // Every check a player can fail comes before the game reads its saves.
  const std::filesystem::path folder =
      saveFolderFor(options.saveDir.value_or(""), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  std::string error;
  if (!prepareSaveFolder(folder, &error)) return fail(error);
  FolderLock lock;
  const bool locked = lock.take(folder, &error);
  lock.tell("quayholm");
  if (!locked) return fail(error);
  if (!startVisitFromOption(options.visit, folder, &error)) {
    std::fprintf(stderr, "quayholm: %s\n", error.c_str());
    return 2;
  }

  std::ifstream script;
  if (options.script && !game::openScript(*options.script, script, &error)) return fail(error);

  const bool picture = options.screenshot.has_value();
  // A picture needs no screen: without a display SDL's offscreen driver gives
  // Mesa's GLES through EGL.
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  if (picture && !(x && *x) && !(wl && *wl)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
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

  auto setScreen = [&](Engine& e) {
    int w = options.windowWidth, h = options.windowHeight;
    if (!picture) window.drawableSize(&w, &h);
    if (w <= 0 || h <= 0) return;  // minimised: keep the last size
    e.screen().width = w;
    e.screen().height = h;
    e.screen().dpi = window.dpi();
  };
  std::optional<int64_t> stepped;
  if (options.script) stepped = WindowGame::kScriptClock;
  else if (picture) stepped = desktop::DesktopClock().unixTime();
  // Pictures are silent; a window plays sound when there is a device.
  std::unique_ptr<AudioBackend> audio;
#ifdef QH_HAVE_OPENAL
  if (!picture) {
    auto al = std::make_unique<desktop::OpenAlAudio>();
    if (al->ok()) audio = std::move(al);
    else std::fprintf(stderr, "quayholm: no sound: %s\n", al->error().c_str());
  }
  // Songs are long to make: start on them now, off the main thread, so the first
  // play waits as little as possible. Only a window with sound plays them.
  if (audio) content::prepareAudio();
#endif
  WindowGame session(folder, options.renderScale, stepped, audio.get(), setScreen);
  session.logic.keep = options.stats;
  session.drawPicturesWith([&](int longSide) {
    int w = options.windowWidth, h = options.windowHeight;
    if (!picture) window.drawableSize(&w, &h);
    return render::townPicture(renderer, session.engine(), w, h, longSide);
  });
  if (options.script) {
    game::playFrames(session, 1);
    if (!runScriptFile(script, *options.script, session)) return 1;
  }

  FrameStatistics stats;
  if (options.stats) stats.keepSamples();
  if (picture) {
    // A script has set the scene up; --after (or two seconds without a script)
    // plays on before the picture.
    const double after = options.after.value_or(options.script ? 0.0 : 2.0);
    const int frames = std::max(0, static_cast<int>(std::lround(after * 30.0)));
    game::playFrames(session, frames);
    stats.logic = session.logic;
    stats.frame = session.logic;
    Engine& engine = session.engine();
    // The picture's one frame is drawn after the start-up frame's logic.
    stats.afterStartUp();
    double c0 = cpuMs();
    renderer.render(engine, target.framebuffer(), target.width(), target.height());
    stats.submit.add(cpuMs() - c0);
    stats.drawn(renderer.stats());
    auto px = renderer.readPixels(target.framebuffer(), target.width(), target.height());
    if (!render::writePng(*options.screenshot, target.width(), target.height(), px, &error)) return fail(error);
    if (options.stats) stats.print();
    return 0;
  }
  session.clock().live();
  // A frame in which only the sea would move is left undrawn until the sea's
  // next step: the window keeps showing the last one.
  renderer.setFrameHolding(true);

  desktop::InputMapper mapper;
  RotateKeys rotate;
  auto updateSizes = [&] {
    int ww, wh, dw, dh;
    window.windowSize(&ww, &wh);
    window.drawableSize(&dw, &dh);
    mapper.setSizes(ww, wh, dw, dh);
    setScreen(session.engine());
  };
  updateSizes();
  const auto start = Clock::now();
  auto last = Clock::now();
  auto due = last;  // when the next frame starts: the game's rate, held without drift
  bool running = true;
  while (running) {
    Engine& engine = session.engine();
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
        case desktop::WindowAction::Undo: game::pressShown(engine, "buttonUndo"); break;
        case desktop::WindowAction::Redo: game::pressShown(engine, "buttonRedo"); break;
        case desktop::WindowAction::None: break;
      }
    }
    if (!running) break;
    // Hold the game's own frame rate on faster displays.
    const int fps = std::max(engine.targetFrameRate(), 1);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const auto now = Clock::now();
    if (now < due) {
      const double wait = std::chrono::duration<double, std::milli>(due - now).count();
      if (wait >= 1.0) SDL_Delay(static_cast<Uint32>(wait));
      continue;
    }
    // A late frame starts the schedule afresh rather than hurrying to catch up.
    due = now - due > period ? now + period : due + period;
    const double dt = std::min(msSince(last) / 1000.0, 0.25);
    last = now;
    auto t0 = Clock::now();
    double c0 = cpuMs();
    mapper.beginFrame(engine.input());
    engine.frame(dt);
    double c1 = cpuMs();
    stats.logic.add(c1 - c0);
    renderer.waitForShownFrame();
    int w, h;
    window.drawableSize(&w, &h);
    double c2 = cpuMs();
    renderer.render(engine, 0, w, h);
    stats.submit.add(cpuMs() - c2);
    stats.drawn(renderer.stats());
    const bool shown = !renderer.stats().held;
    if (shown) window.swap();
    if (auto done = session.photoRequest()) done(takePhoto(renderer, engine, w * 2, h * 2));
    int longSide = 0;
    if (auto done = session.pictureRequest(&longSide)) done(render::townPicture(renderer, engine, w, h, longSide));
    if (shown) renderer.frameShown();
    stats.frame.add(msSince(t0));
    if (options.after && msSince(start) >= *options.after * 1000.0) running = false;
  }
  if (options.stats) stats.print();
  return 0;
}

}  // namespace qh::app
