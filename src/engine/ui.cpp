#include "engine/ui.hpp"

#include <cctype>

#include "engine/engine.hpp"

#include <algorithm>

namespace qh {

namespace {
// Safe width and height in pixels.
vec2 safePixels(const Screen& s) {
  const vec4 i = glm::max(s.safeInsets, vec4(0.0f));
  return glm::max(vec2(static_cast<float>(s.width) - i.x - i.z, static_cast<float>(s.height) - i.y - i.w),
                  vec2(1.0f));
}
}  // namespace

bool Canvas::portrait() const {
  if (portraitResolution.x <= 0.0f || portraitResolution.y <= 0.0f) return false;
  const vec2 safe = safePixels(engine().screen());
  return safe.y > safe.x;
}

vec2 Canvas::reference() const { return portrait() ? portraitResolution : referenceResolution; }

float Canvas::scaleFactor() const {
  const vec2 ref = reference();
  if (ref.x <= 0.0f || ref.y <= 0.0f) return 1.0f;
  const vec2 safe = safePixels(engine().screen());
  return std::min(safe.x / ref.x, safe.y / ref.y);
}

vec2 Canvas::size() const {
  const Screen& s = engine().screen();
  const float sf = scaleFactor();
  if (sf <= 0.0f) return reference();
  return vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / sf;
}

Canvas::Area Canvas::safeArea() const {
  const Screen& s = engine().screen();
  const float sf = scaleFactor();
  if (sf <= 0.0f) return {vec2(0.0f), reference()};
  const vec4 i = glm::max(s.safeInsets, vec4(0.0f));
  return {vec2(i.x - i.z, i.y - i.w) * 0.5f / sf, safePixels(s) / sf};
}

Canvas* UIRect::canvas() const {
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) return c;
  return nullptr;
}

float UIRect::fitScale(float margin) const {
  const Canvas* c = canvas();
  if (!c || size.x <= 0.0f || size.y <= 0.0f) return 1.0f;
  const vec2 room = c->safeArea().size - vec2(2.0f * margin);
  return std::clamp(std::min(room.x / size.x, room.y / size.y), 0.1f, 1.0f);
}

vec4 UIRect::screenRect() const {
  Canvas* cv = canvas();
  // Corners relative to the canvas object, then canvas units to pixels (the canvas
  // origin is the centre of the screen).
  mat4 m = gameObject().localToWorld();
  float sf = 1.0f;
  vec2 half(0.0f);
  if (cv) {
    m = cv->gameObject().worldToLocal() * m;
    sf = cv->scaleFactor();
    half = cv->size() * 0.5f;
  }
  return screenRect(m, half, sf);
}

vec4 UIRect::screenRect(const mat4& toCanvas, vec2 canvasHalf, float canvasScale) const {
  vec2 mn(1e30f), mx(-1e30f);
  for (int i = 0; i < 4; ++i) {
    vec2 corner((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y);
    vec2 p = (vec2(toCanvas * vec4(corner, 0.0f, 1.0f)) + canvasHalf) * canvasScale;
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return vec4(mn, mx);
}

namespace {
// The words of `key` with `text` in place of "{}"; empty when the tables lack the key.
std::string wordsOf(Engine& e, const std::string& key, const std::string& text) {
  Localization* loc = e.services().localization;
  std::string shown = loc ? loc->text(key) : key;
  if (shown == key) return {};
  if (const size_t at = shown.find("{}"); at != std::string::npos) shown.replace(at, 2, text);
  return shown;
}


// `s` with a separator between each three digits, from the right, of every run of
// more than three.
std::string grouped(const std::string& s, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) {
      out += s[i++];
      continue;
    }
    size_t end = i;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
    for (size_t k = i; k < end; ++k) {
      if (k > i && (end - k) % 3 == 0) out += separator;
      out += s[k];
    }
    i = end;
  }
  return out;
}
}  // namespace

std::string UIText::plain() const {
  if (key.empty()) return text;
  std::string shown = wordsOf(engine(), key, text);
  return shown.empty() ? key : shown;
}

std::string UIText::displayed() const {
  std::string shown = plain();
  if (groupDigits)
    if (std::string sep = wordsOf(engine(), "number.group", ""); !sep.empty()) shown = grouped(shown, sep);
  return shown;
}

std::string UIText::shorter() const {
  if (key.empty()) return {};
  return wordsOf(engine(), key + ".short", text);
}

}  // namespace qh
