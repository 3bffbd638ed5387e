#pragma once
#include <emscripten/html5.h>

#include <map>
#include <string>
#include <utility>

#include "engine/engine.hpp"

namespace qh::web {

// The page's canvas: its WebGL2 context, its size in device pixels, and the
// browser's touch, mouse and wheel events turned into the engine's fingers.
// The canvas is expected to cover the page from its top-left corner.
class WebCanvas {
 public:
  explicit WebCanvas(Engine& engine, std::string selector = "#canvas");
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Creates and makes current a WebGL2 context; false when the browser has none.
  bool createContext();
  bool contextLost() const { return contextLost_; }
  // True once after the browser gave a lost context back: everything on the
  // GPU is gone and has to be made again.
  bool takeRestored() { return std::exchange(restored_, false); }

  // Once per frame, before the engine's frame: follows the page size and the
  // device pixel ratio, and plays the wheel's pinch.
  void beginFrame(double nowSeconds);

  int width() const { return width_; }
  int height() const { return height_; }
  float pixelRatio() const { return ratio_; }
  // Made with smooth edges (a screen of 2 pixels per point or fewer at its
  // start): the scene cannot be drawn smaller and scaled up on it.
  bool multisampled() const { return multisampled_; }

  // Browser events, public for the C callbacks.
  bool onTouch(int type, const EmscriptenTouchEvent& e);
  bool onMouse(int type, const EmscriptenMouseEvent& e);
  bool onWheel(const EmscriptenWheelEvent& e);
  void onContextLost() { contextLost_ = true; }
  void onContextRestored() {
    contextLost_ = false;
    restored_ = true;
  }

 private:
  vec2 toScreen(double clientX, double clientY) const;
  void wheelDown(vec2 at);
  void wheelUp();

  Engine& engine_;
  std::string selector_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  bool contextLost_ = false;
  bool restored_ = false;
  bool multisampled_ = false;
  int width_ = 0, height_ = 0;  // device pixels
  double cssWidth_ = 0, cssHeight_ = 0;
  float ratio_ = 1.0f;

  // Browser touch identifiers can be large or reused; the engine gets small ones.
  std::map<long, int> touchIds_;
  int nextTouchId_ = 1;
  bool mouseDown_ = false;
  vec2 mousePos_{0.0f};

  // The wheel zooms the way a pinch does: two fingers, the first under the
  // cursor, the second pushed away from it or pulled towards it.
  bool wheelActive_ = false;
  bool wheelFresh_ = false;  // fingers just put down, moves wait a frame
  double wheelPending_ = 0;  // pixels of spread still to apply
  double wheelLast_ = 0;
  double wheelSpread_ = 0;
  vec2 wheelAt_{0.0f};
  double now_ = 0;
};

}  // namespace qh::web
