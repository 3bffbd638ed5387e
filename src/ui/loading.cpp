#include "ui/loading.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/ui.hpp"

using namespace qh;

void LoadingCover::update() {
  if (!fill) return;
  const float done = static_cast<float>(std::clamp(engine().time() / seconds, 0.0, 1.0));
  if (auto* r = fill->getComponent<UIRect>()) r->size.x = width * done;
  // From the track's left end, at the track's height.
  const vec3 at = fill->localPosition();
  fill->setLocalPosition(vec3(-width * 0.5f * (1.0f - done), at.y, at.z));
}
