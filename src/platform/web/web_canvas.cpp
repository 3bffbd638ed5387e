#include "platform/web/web_canvas.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "render/renderer.hpp"

namespace qh::web {
namespace {

constexpr int kMouseId = 1 << 20;
constexpr int kWheelFirst = kMouseId + 1;
constexpr int kWheelSecond = kMouseId + 2;
// Start wide enough that one gesture can cover the whole zoom range either way.
constexpr double kWheelStartSpread = 800.0;
constexpr double kWheelMinSpread = 20.0;
// A notch is 100 pixels of deltaY in most browsers: 40 pixels of spread, as on desktop.
constexpr double kWheelPixelsPerNotch = 0.4;
constexpr double kWheelIdleSeconds = 0.25;

// The page's safe-area insets in CSS pixels (left, bottom, right, top), as the
// shell measures env(safe-area-inset-*).
EM_JS(double, qh_js_inset, (int side), {
  var i = Module.qhSafeInsets;
  return i ? (i[side] || 0) : 0;
});

EM_BOOL touchCb(int type, const EmscriptenTouchEvent* e, void* user) {
  return static_cast<WebCanvas*>(user)->onTouch(type, *e) ? EM_TRUE : EM_FALSE;
}
EM_BOOL mouseCb(int type, const EmscriptenMouseEvent* e, void* user) {
  return static_cast<WebCanvas*>(user)->onMouse(type, *e) ? EM_TRUE : EM_FALSE;
}
EM_BOOL wheelCb(int, const EmscriptenWheelEvent* e, void* user) {
  return static_cast<WebCanvas*>(user)->onWheel(*e) ? EM_TRUE : EM_FALSE;
}
EM_BOOL lostCb(int, const void*, void* user) {
  static_cast<WebCanvas*>(user)->onContextLost();
  return EM_TRUE;
}
EM_BOOL restoredCb(int, const void*, void* user) {
  static_cast<WebCanvas*>(user)->onContextRestored();
  return EM_TRUE;
}

// Every browser event the canvas follows, sent to `self`; null stops them all.
void listen(const char* c, WebCanvas* self) {
  const bool on = self != nullptr;
  emscripten_set_touchstart_callback(c, self, EM_FALSE, on ? touchCb : nullptr);
  emscripten_set_touchmove_callback(c, self, EM_FALSE, on ? touchCb : nullptr);
  emscripten_set_touchend_callback(c, self, EM_FALSE, on ? touchCb : nullptr);
  emscripten_set_touchcancel_callback(c, self, EM_FALSE, on ? touchCb : nullptr);
  emscripten_set_mousedown_callback(c, self, EM_FALSE, on ? mouseCb : nullptr);
  // Moves and releases are watched on the whole page so a drag that leaves the
  // canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_FALSE, on ? mouseCb : nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_FALSE, on ? mouseCb : nullptr);
  emscripten_set_wheel_callback(c, self, EM_FALSE, on ? wheelCb : nullptr);
  emscripten_set_webglcontextlost_callback(c, self, EM_FALSE, on ? lostCb : nullptr);
  emscripten_set_webglcontextrestored_callback(c, self, EM_FALSE, on ? restoredCb : nullptr);
}

}  // namespace

WebCanvas::WebCanvas(Engine& engine, std::string selector)
    : engine_(engine), selector_(std::move(selector)) {
  listen(selector_.c_str(), this);
  beginFrame(0);
}

WebCanvas::~WebCanvas() {
  listen(selector_.c_str(), nullptr);
  if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebCanvas::createContext() {
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  a.alpha = EM_FALSE;
  a.depth = EM_TRUE;
  a.stencil = EM_FALSE;
  // Smooth edges where the town draws straight to the canvas. Past the
  // renderer's largest scene ratio it draws at fewer pixels and is scaled up,
  // which a multisampled canvas cannot take; its samples would only cost memory.
  a.antialias = emscripten_get_device_pixel_ratio() <= render::Renderer::kMaxScenePixelRatio ? EM_TRUE : EM_FALSE;
  a.premultipliedAlpha = EM_FALSE;
  a.preserveDrawingBuffer = EM_FALSE;
  a.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  multisampled_ = a.antialias == EM_TRUE;
  context_ = emscripten_webgl_create_context(selector_.c_str(), &a);
  if (context_ <= 0) {
    context_ = 0;
    return false;
  }
  return emscripten_webgl_make_context_current(context_) == EMSCRIPTEN_RESULT_SUCCESS;
}

void WebCanvas::beginFrame(double nowSeconds) {
  now_ = nowSeconds;
  double w = 0, h = 0;
  emscripten_get_element_css_size(selector_.c_str(), &w, &h);
  const double ratio = std::max(0.25, emscripten_get_device_pixel_ratio());
  const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
  const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
  if (pw != width_ || ph != height_) {
    emscripten_set_canvas_element_size(selector_.c_str(), pw, ph);
    width_ = pw;
    height_ = ph;
  }
  cssWidth_ = w;
  cssHeight_ = h;
  ratio_ = static_cast<float>(ratio);
  Screen& s = engine_.screen();
  s.width = width_;
  s.height = height_;
  s.dpi = 96.0f * ratio_;
  for (int side = 0; side < 4; ++side) s.safeInsets[side] = static_cast<float>(qh_js_inset(side) * ratio);

  // The wheel's two fingers: put down, then moved a frame later, then lifted
  // once the wheel has been still for a moment.
  if (wheelActive_) {
    if (wheelFresh_) {
      wheelFresh_ = false;
    } else if (wheelPending_ != 0) {
      wheelSpread_ = std::max(kWheelMinSpread, wheelSpread_ + wheelPending_);
      wheelPending_ = 0;
      engine_.input().fingerMove(kWheelSecond, wheelAt_ + vec2(static_cast<float>(wheelSpread_), 0));
    } else if (nowSeconds - wheelLast_ > kWheelIdleSeconds) {
      wheelUp();
    }
  }
}

vec2 WebCanvas::toScreen(double clientX, double clientY) const {
  // CSS pixels from the top-left to device pixels from the bottom-left.
  return vec2(static_cast<float>(clientX * ratio_),
              static_cast<float>((cssHeight_ - clientY) * ratio_));
}

bool WebCanvas::onTouch(int type, const EmscriptenTouchEvent& e) {
  Input& in = engine_.input();
  if (wheelActive_) wheelUp();
  for (int i = 0; i < e.numTouches; ++i) {
    const EmscriptenTouchPoint& t = e.touches[i];
    if (!t.isChanged) continue;
    const vec2 p = toScreen(static_cast<double>(t.clientX), static_cast<double>(t.clientY));
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: {
        const int id = nextTouchId_++;
        touchIds_[t.identifier] = id;
        in.fingerDown(id, p);
        break;
      }
      case EMSCRIPTEN_EVENT_TOUCHMOVE: {
        auto it = touchIds_.find(t.identifier);
        if (it != touchIds_.end()) in.fingerMove(it->second, p);
        break;
      }
      case EMSCRIPTEN_EVENT_TOUCHEND:
      case EMSCRIPTEN_EVENT_TOUCHCANCEL: {
        auto it = touchIds_.find(t.identifier);
        if (it == touchIds_.end()) break;
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) in.fingerUp(it->second, p);
        else in.fingerCancel(it->second);
        touchIds_.erase(it);
        break;
      }
      default:
        break;
    }
  }
  // Taken: no scrolling, no zooming the page, no mouse events made up after it.
  return true;
}

bool WebCanvas::onMouse(int type, const EmscriptenMouseEvent& e) {
  Input& in = engine_.input();
  const vec2 p = toScreen(static_cast<double>(e.clientX), static_cast<double>(e.clientY));
  mousePos_ = p;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e.button != 0) return false;
      if (wheelActive_) wheelUp();
      // A release outside the window is never reported; a new press ends it.
      if (mouseDown_) in.fingerUp(kMouseId, p);
      mouseDown_ = true;
      in.fingerDown(kMouseId, p);
      return true;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (mouseDown_ && !(e.buttons & 1)) {
        // Released while outside the window.
        mouseDown_ = false;
        in.fingerUp(kMouseId, p);
      } else if (mouseDown_) {
        in.fingerMove(kMouseId, p);
      } else if (!wheelActive_ && touchIds_.empty()) {
        in.pointerMove(p);
      }
      return false;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e.button != 0 || !mouseDown_) return false;
      mouseDown_ = false;
      in.fingerUp(kMouseId, p);
      return false;
    default:
      return false;
  }
}

bool WebCanvas::onWheel(const EmscriptenWheelEvent& e) {
  // Fingers or the mouse on the town already: leave their gesture alone.
  if (mouseDown_ || !touchIds_.empty()) return true;
  double dy = e.deltaY;
  if (e.deltaMode == DOM_DELTA_LINE) dy *= 40.0;
  else if (e.deltaMode == DOM_DELTA_PAGE) dy *= cssHeight_;
  if (dy == 0) return true;
  if (!wheelActive_) {
    wheelDown(toScreen(static_cast<double>(e.mouse.clientX), static_cast<double>(e.mouse.clientY)));
  }
  // Wheel away from the player (negative) zooms in: the fingers part.
  wheelPending_ += -dy * kWheelPixelsPerNotch * ratio_;
  wheelLast_ = now_;
  return true;
}

void WebCanvas::wheelDown(vec2 at) {
  wheelActive_ = true;
  wheelFresh_ = true;
  wheelAt_ = at;
  wheelSpread_ = kWheelStartSpread;
  wheelPending_ = 0;
  Input& in = engine_.input();
  in.fingerDown(kWheelFirst, at);
  in.fingerDown(kWheelSecond, at + vec2(static_cast<float>(wheelSpread_), 0));
}

void WebCanvas::wheelUp() {
  if (!wheelActive_) return;
  wheelActive_ = false;
  wheelPending_ = 0;
  Input& in = engine_.input();
  in.fingerUp(kWheelFirst, wheelAt_);
  in.fingerUp(kWheelSecond, wheelAt_ + vec2(static_cast<float>(wheelSpread_), 0));
}

}  // namespace qh::web
