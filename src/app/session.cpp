/*
 * Builds a fresh engine from the backend's services, then loads the main scene.
 */
#include "app/session.hpp"

#include "content/scene_main.hpp"

namespace qh::app {

bool Session::start() {
  engine_ = std::make_unique<Engine>(backend_.services());
  if (backend_.renderScale) engine_->renderScale = *backend_.renderScale;
  if (backend_.audio) engine_->setAudioBackend(backend_.audio);
  // On false engine_ stays set, so running() is true with no scene loaded.
  if (backend_.prepare && !backend_.prepare(*engine_)) return false;
  registerMainScene(*engine_);
  engine_->loadScene("Main");
  return true;
}

}  // namespace qh::app
