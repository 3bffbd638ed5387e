#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "engine/engine.hpp"
#include "engine/services.hpp"

namespace qh::app {

// One game on one backend: the window, headless and the browser all start the
// scene "Main", restart it and stop it through this, so a start is the same
// start everywhere. A backend brings only its services and its loop.
class Session {
 public:
  struct Backend {
    // The services of the next start; a restart asks again.
    std::function<Services()> services;
    // The new engine before the scene loads: its screen, input, audio, a visit.
    // False stops the start there: no scene is loaded.
    std::function<bool(Engine&)> prepare;
    std::optional<float> renderScale;
    AudioBackend* audio = nullptr;
  };

  explicit Session(Backend backend) : backend_(std::move(backend)) {}
  ~Session() { stop(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Makes the engine and loads the scene; its start-up runs in the first frame.
  bool start();
  // The engine and its scene go; the saves they made go on to the disk.
  void stop() { engine_.reset(); }

  bool running() const { return engine_ != nullptr; }
  Engine& engine() { return *engine_; }
  void frame(double dt) { engine_->frame(dt); }

 private:
  Backend backend_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace qh::app
