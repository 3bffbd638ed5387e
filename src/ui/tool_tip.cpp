#include "ui/tool_tip.hpp"

#include <algorithm>

#include "engine/ui.hpp"

using namespace qh;

float ToolTip::widthOf(std::string_view text, float fontSize) {
  float ems = 0.0f;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;  // inside a character
    ems += c >= 0xE0 ? 1.0f : 0.7f;  // three bytes and more: the wide scripts
  }
  return ems * fontSize;
}

// The words of the language in use, whichever it is now.
void ToolTip::fit() {
  UIRect* plate = tip->getComponent<UIRect>();
  UIText* words = tip->getComponentInChildren<UIText>();
  if (!plate || !words) return;
  const float width = std::max(widthOf(words->displayed(), words->fontSize) + 2 * kPadding, plate->size.y * 1.5f);
  plate->size.x = width;
  if (auto* r = words->gameObject().getComponent<UIRect>()) r->size.x = width - 2 * kPadding;
  const vec3 at = tip->localPosition();
  tip->setLocalPosition(vec3(edge + side * width * 0.5f, at.y, at.z));
}

void ToolTip::pointerDown() {
  ++presses_;
  if (showing && *showing && *showing != tip) (*showing)->setActive(false);
  if (!tip) return;
  fit();
  tip->setActive(true);
  if (showing) *showing = tip;
}

void ToolTip::pointerUp() {
  // A later press of the same button keeps its tip for its own moment.
  invoke(kLinger, [this, press = presses_] {
    if (press != presses_ || !tip) return;
    tip->setActive(false);
    if (showing && *showing == tip) showing->reset();
  });
}
