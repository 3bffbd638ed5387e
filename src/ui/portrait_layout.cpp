#include "ui/portrait_layout.hpp"

#include "engine/ui.hpp"

using namespace qh;

void PortraitLayout::update() {
  const Canvas* canvas = gameObject().getComponent<Canvas>();
  const int upright = canvas && canvas->portrait() ? 1 : 0;
  if (upright == shown_) return;
  shown_ = upright;
  for (const Place& p : places) {
    if (!p.object) continue;
    const vec2 at = upright ? p.upright : p.sideways;
    p.object->setLocalPosition(vec3(at, p.object->localPosition().z));
  }
}
