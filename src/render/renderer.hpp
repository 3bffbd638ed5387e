#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"

namespace qh::render {

struct FrameStats {
  int drawCalls = 0;
  int objectsDrawn = 0;    // mesh renderers drawn
  int uiElementsDrawn = 0;  // images and labels
  int glyphsMissing = 0;    // characters of the labels drawn that no loaded font has
  int batches = 0;          // distinct mesh and material pairs drawn
  int64_t vertices = 0;     // mesh vertices submitted, over all instances
  int64_t triangles = 0;    // triangles submitted, over all instances
  int64_t instanceBytes = 0;  // per-instance data sent to the GPU this frame
  double submitMs = 0;      // time of collecting and submitting the frame
  double collectMs = 0;     // of that, walking the scene and the interface into batches
  // The key light's shadow pass, apart from the counts above (its time is in submitMs).
  bool shadows = false;     // drawn this frame
  int shadowDrawCalls = 0;
  int shadowObjectsDrawn = 0;
  int64_t shadowTriangles = 0;
  double shadowMs = 0;      // culling and submitting the casters
  // The town at rest was copied from its picture: of its pieces only the sea
  // and the see-through ones were drawn (and are in the counts above).
  bool fromPicture = false;
  // Nothing was drawn: the frame would have shown the last one's picture but
  // for the sea's waves, and the sea had not yet come to its next step (see
  // Renderer::setFrameHolding). The target holds the last frame drawn.
  bool held = false;
};

// Draws an engine scene with OpenGL ES 3.0. Needs a current context for every call.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders and loads the fonts; false with a message on failure.
  // Without `fontPaths` it reads the desktop's Latin font now and the CJK font
  // later, as setLateFont does.
  bool init(std::string* error, const std::vector<std::string>& fontPaths = {});

  // A font read only once the game needs it: when the selected language is
  // written in it (`forLocale` of its code), or a label shows a character no
  // loaded font has. `ready`, when given, says whether the file can be read yet
  // and may start fetching it; it is asked again each frame until it can.
  void setLateFont(std::string path, std::function<bool(std::string_view)> forLocale,
                   std::function<bool()> ready = {});
  size_t fontsLoaded() const;

  // Draws one frame into `framebuffer` (0: the window) of width x height pixels.
  // The 3D scene renders at engine.renderScale of that size and is scaled up.
  // Sprites drawn from models get their textures here, the first time they show.
  void render(Engine& engine, unsigned framebuffer, int width, int height);

  // RGBA of the last frame's target, rows bottom to top.
  std::vector<uint8_t> readPixels(unsigned framebuffer, int width, int height) const;

  const FrameStats& stats() const { return stats_; }

  // Pixels of the target per point of the page. Beyond two the 3D scene draws
  // at two per point and is scaled up (the interface keeps full resolution):
  // on a phone's 3x screen the town shades fewer than half the pixels.
  void setPixelRatio(float ratio) { pixelRatio_ = ratio; }
  float pixelRatio() const { return pixelRatio_; }
  // Off for a picture of the town alone: the frame is drawn without the interface.
  bool drawInterface = true;
  static constexpr float kMaxScenePixelRatio = 2.0f;
  // The most pixels per point the 3D scene draws at (up to kMaxScenePixelRatio):
  // a slow phone lowers it while its frames run over their time.
  void setScenePixelRatio(float most) { scenePixelRatio_ = std::clamp(most, 1.0f, kMaxScenePixelRatio); }

  // Whether a town at rest is drawn from a picture of its opaque pieces, kept
  // while nothing that shows in it changes (on unless turned off). The
  // picture is one more colour and depth target of the scene's size; a
  // multisampled target or one of unusual formats draws every frame.
  void setRestingPicture(bool on);

  // Whether a frame that would show the last one's picture but for the sea's
  // waves may be left undrawn, the target keeping the last frame, until the
  // sea is due its next step: the sea then moves 15 times a second, however
  // often frames come. Only for a target that keeps what was drawn into it
  // until the next frame drawn there; a window whose frame was held must not
  // be swapped (stats().held). Off unless turned on.
  void setFrameHolding(bool on);

  // Whether `engine` gets shadows: asked for, at full render scale, and a
  // shadow map the GL could make.
  bool shadowsFor(const Engine& engine) const;

  // A window's frames queue no deeper than one behind the one shown: the loop
  // calls frameShown() after a swap, and waitForShownFrame() before it draws
  // the next, which waits until the GPU has finished that frame.
  void frameShown();
  void waitForShownFrame();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  FrameStats stats_;
  float pixelRatio_ = 1.0f;
  void* shownFence_ = nullptr;  // the GL sync of the last frame shown, until waited for
  float scenePixelRatio_ = kMaxScenePixelRatio;
};

// An offscreen target the size of a screenshot.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  bool create(int width, int height, std::string* error);
  unsigned framebuffer() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release();
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

// The town in view as the album keeps it: a frame without the interface, at
// `longSide` pixels on the long side of a screen of `screenW` x `screenH`, as a
// PNG; empty when it could not be drawn.
std::vector<uint8_t> townPicture(Renderer& renderer, Engine& engine, int screenW, int screenH, int longSide);

// RGBA rows (bottom to top) as the bytes of a PNG; empty on failure.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);

// Writes RGBA rows (bottom to top) as a PNG; false with a message on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);

}  // namespace qh::render
