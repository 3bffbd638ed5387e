#include "ui/portrait_layout.hpp"

#include "engine/ui.hpp"
#include "ui/hints.hpp"

using namespace qh;

void PortraitLayout::update() {
  const Canvas* canvas = gameObject().getComponent<Canvas>();
  const int upright = canvas && canvas->portrait() ? 1 : 0;
  if (upright == shown_) return;
  const bool turned = shown_ >= 0;
  shown_ = upright;
  for (const Place& p : places) {
    if (!p.object) continue;
    const vec2 at = upright ? p.upright : p.sideways;
    p.object->setLocalPosition(vec3(at, p.object->localPosition().z));
    UIRect* r = p.object->getComponent<UIRect>();
    if (!r) continue;
    const vec2 size = upright ? p.uprightSize : p.sidewaysSize;
    if (size.x > 0.0f && size.y > 0.0f) r->size = size;
    const vec2 anchor = upright ? p.uprightAnchor : p.sidewaysAnchor;
    if (anchor.x >= 0.0f && anchor.y >= 0.0f) r->anchor = anchor;
  }
  // Open ones only: a closed or closing panel is at or going to nothing.
  if (!turned) return;
  for (const auto& panel : panels) {
    const UIRect* r = panel ? panel->getComponent<UIRect>() : nullptr;
    if (!r || !panel->activeSelf() || panel->localScale().x <= 0.0f) continue;
    const float fit = r->fitScale(Hints::kPanelMargin);
    panel->setLocalScale(vec3(fit, fit, 0));
  }
}
