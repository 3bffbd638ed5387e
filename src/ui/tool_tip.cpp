#include "ui/tool_tip.hpp"

#include <algorithm>

#include "engine/engine.hpp"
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

void ToolTip::show() {
  if (showing && *showing && *showing != tip) (*showing)->setActive(false);
  if (!tip) return;
  UIRect* plate = tip->getComponent<UIRect>();
  UIText* words = tip->getComponentInChildren<UIText>();
  if (plate && words) {
    const float width = std::max(widthOf(words->displayed(), words->fontSize) + 2 * kPadding, plate->size.y * 1.5f);
    plate->size.x = width;
    if (auto* r = words->gameObject().getComponent<UIRect>()) r->size.x = width - 2 * kPadding;
    const vec3 at = tip->localPosition();
    tip->setLocalPosition(vec3(edge + side * width * 0.5f, at.y, at.z));
  }
  tip->setActive(true);
  if (showing) *showing = tip;
}

void ToolTip::hide() {
  if (tip) tip->setActive(false);
  if (showing && *showing == tip) showing->reset();
}

void ToolTip::pointerDown() {
  ++presses_;
  show();
}

void ToolTip::pointerUp() {
  // A later press of the same button keeps its tip for its own moment.
  invoke(kLinger, [this, press = presses_] {
    if (press == presses_) hide();
  });
}

void ToolTipHover::update() {
  Engine& e = engine();
  if (!e.input().hovering()) {
    // A press takes the name over; it goes when the press's moment ends.
    over_.reset();
    shown_ = false;
    last_ = vec2(-1.0f);
    return;
  }
  const vec2 at = e.input().pointerPosition();
  const double now = e.time();
  if (at != last_) {
    last_ = at;
    GameObject* target = e.uiPressTarget(e.uiRaycast(at));
    ToolTip* tip = target ? target->getComponent<ToolTip>() : nullptr;
    if (tip != over_.get()) {
      if (over_ && shown_) over_->hide();
      over_ = tip ? qh::Handle<ToolTip>(tip) : qh::Handle<ToolTip>();
      shown_ = false;
      restingSince_ = now;
    }
  }
  if (over_ && !shown_ && now - restingSince_ >= kRest) {
    over_->show();
    shown_ = true;
  }
}
