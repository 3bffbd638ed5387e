#include "ui/tool_tip.hpp"

#include <algorithm>
#include <cmath>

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
  if (showing && *showing && showing->get() != this) (*showing)->hide();
  if (!tip) return;
  if (!placed_) homeY_ = tip->localPosition().y, placed_ = true;
  UIRect* plate = tip->getComponent<UIRect>();
  UIText* words = tip->getComponentInChildren<UIText>();
  if (plate && words) {
    const float width = std::max(widthOf(words->displayed(), words->fontSize) + 2 * kPadding, plate->size.y * 1.5f);
    plate->size.x = width;
    if (auto* r = words->gameObject().getComponent<UIRect>()) r->size.x = width - 2 * kPadding;
  }
  tip->setActive(true);
  if (showing) *showing = qh::Handle<ToolTip>(this);
  place();
}

namespace {
// Screen rects in pixels (min x, min y, max x, max y); touching edges do not cover.
bool covers(const vec4& a, const vec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }
}  // namespace

void ToolTip::place() {
  UIRect* plate = tip ? tip->getComponent<UIRect>() : nullptr;
  if (!plate || !placed_) return;
  const vec3 at = tip->localPosition();
  const vec3 home(edge + side * plate->size.x * 0.5f, homeY_, at.z);
  vec3 want = home;
  const Canvas* canvas = plate->canvas();
  vec4 r = plate->screenRect();
  const float perUnit = plate->size.y > 0.0f ? (r.w - r.y) / plate->size.y : 0.0f;  // pixels a unit
  if (canvas && perUnit > 0.0f) {
    r += vec4(home.x - at.x, home.y - at.y, home.x - at.x, home.y - at.y) * perUnit;
    std::vector<vec4> inTheWay;
    if (keepClear)
      for (const GO& o : *keepClear)
        if (o && o->activeInHierarchy())
          if (const UIRect* k = o->getComponent<UIRect>()) inTheWay.push_back(k->screenRect());
    const float screenTop = canvas->size().y * canvas->scaleFactor();
    auto clearAt = [&](const vec4& q) {
      if (q.y < 0.0f || q.w > screenTop) return false;
      for (const vec4& o : inTheWay)
        if (covers(q, o)) return false;
      return true;
    };
    if (!clearAt(r)) {
      // Just above or just below one of them, whichever clears them all nearest home.
      const float dx = (clearEdge - edge) * perUnit, gap = kGap * canvas->scaleFactor();
      const vec4 moved = r + vec4(dx, 0, dx, 0);
      bool found = false;
      float best = 0.0f;
      for (const vec4& o : inTheWay)
        for (float dy : {o.w + gap - r.y, o.y - gap - r.w})
          if ((!found || std::abs(dy) < std::abs(best)) && clearAt(moved + vec4(0, dy, 0, dy)))
            best = dy, found = true;
      if (found) want = home + vec3(dx, best, 0.0f) / perUnit;
    }
  }
  if (want != at) tip->setLocalPosition(want);
}

void ToolTip::hide() {
  if (tip) tip->setActive(false);
  if (showing && showing->get() == this) showing->reset();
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
  hover();
  if (!showing) return;
  if (ToolTip* t = showing->get(); t && t->tip && t->tip->activeInHierarchy()) t->place();
}

void ToolTipHover::hover() {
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
