#include "render/renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "render/batches.hpp"
#include "render/component_kinds.hpp"
#include "render/gl.hpp"
#include "render/gpu.hpp"
#include "render/icons.hpp"
#include "render/interface.hpp"
#include "render/resting.hpp"
#include "render/shaders.hpp"
#include "render/shadows.hpp"
#include "render/text.hpp"

namespace qh::render {

// One frame in order: the scene's batches brought up to date, its camera and
// light, the shadow map, then the town (from the resting picture where it
// can), scaled up to the target, and the interface over it, its palette images
// drawn first. Each unit owns its own state; the Impl only passes the frame's
// camera, view and lists between them.
struct Renderer::Impl {
  // Declared first, let go last: every unit below points into it.
  Gpu gpu;
  ComponentKinds kinds;
  Batches batches{gpu, kinds};
  ShadowPass shadows{gpu};
  RestingPicture resting{gpu};
  InterfacePass ui{gpu, kinds};
  Icons icons{gpu, kinds, batches};

  GLuint skyProgram = 0;
  GLint skyTop = -1, skyHorizon = -1;
  GLuint emptyVao = 0;
  // The scene at a reduced render scale.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneW = 0, sceneH = 0;

  // Found while collecting the scene.
  const Light* light = nullptr;
  const GameObject* lightObject = nullptr;
  Camera* firstCamera = nullptr;
  // This frame's camera and what it sees, from prepareScene.
  Camera* sceneCam = nullptr;
  View sceneView;
  Color sceneBg{};
  bool seaCovers = false;  // the sea hides the sky everywhere

  ~Impl() {
    if (skyProgram) glDeleteProgram(skyProgram);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    releaseTarget(sceneFbo, sceneColor, sceneDepth);
  }

  bool init(std::string* error) {
    if (!batches.init(error)) return false;
    shadows.init(error);
    skyProgram = linkProgram(shaders::kSkyVertex, shaders::kSkyFragment, "", error);
    if (!skyProgram) return false;
    skyTop = glGetUniformLocation(skyProgram, "uTop");
    skyHorizon = glGetUniformLocation(skyProgram, "uHorizon");
    if (!ui.linkProgram(error)) return false;

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &gpu.instanceVbo);
    ui.makeBuffers();
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
      if (error) *error = "OpenGL ES error " + std::to_string(err) + " while setting up the renderer";
      return false;
    }
    return true;
  }

  // Where an object stands in a depth-first walk of the scene.
  static std::vector<size_t> treePath(const std::vector<GameObject*>& roots, const GameObject& o) {
    std::vector<size_t> path;
    for (const GameObject* p = &o; p; p = p->parent()) {
      const auto& sib = p->parent() ? p->parent()->children() : roots;
      path.push_back(static_cast<size_t>(std::find(sib.begin(), sib.end(), p) - sib.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
  }
  template <class T>
  static void inTreeOrder(const Engine& e, std::vector<T*>& v) {
    if (v.size() < 2) return;
    const auto roots = e.roots();
    std::vector<std::pair<std::vector<size_t>, T*>> keyed;
    for (T* c : v) keyed.emplace_back(treePath(roots, c->gameObject()), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < v.size(); ++i) v[i] = keyed[i].second;
  }

  // The key light, a camera and the interface's canvases, as a walk of the
  // scene would meet them.
  void findLightsAndCanvases(Engine& e) {
    auto lights = e.lights();
    std::erase_if(lights, [&](Light* l) { return !l->enabled || !kinds.inScene(l->gameObject()); });
    inTreeOrder(e, lights);
    if (!lights.empty()) {
      light = lights.front();
      lightObject = &light->gameObject();
    }
    auto cameras = e.cameras();
    std::erase_if(cameras, [&](Camera* c) { return !kinds.inScene(c->gameObject()); });
    inTreeOrder(e, cameras);
    if (!cameras.empty()) firstCamera = cameras.front();
    auto canvases = e.canvases();
    std::erase_if(canvases, [&](Canvas* c) {
      const GameObject& o = c->gameObject();
      return !o.activeSelf() || kinds.first<Canvas>(o, ComponentKinds::kCanvas) != c ||
             (o.parent() && !kinds.inScene(*o.parent()));
    });
    inTreeOrder(e, canvases);
    for (Canvas* c : canvases) ui.canvasRoots.emplace_back(c->sortOrder, &c->gameObject());
  }

  void drawSky(const Engine& e, FrameStats& stats) {
    const auto& sky = e.renderSettings.skybox;
    if (!sky || sky->shader != ShaderKind::Sky) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram);
    glUniform4f(skyTop, sky->color.r, sky->color.g, sky->color.b, 1);
    glUniform4f(skyHorizon, sky->secondary.r, sky->secondary.g, sky->secondary.b, 1);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
  }

  void lightOf(Engine& e, View& v) {
    const auto& rs = e.renderSettings;
    v.ambient = vec3(rs.ambient.r, rs.ambient.g, rs.ambient.b);
    v.fogColor = vec3(rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    v.fogDensity = rs.fog ? rs.fogDensity : 0.0f;
    v.fogStart = rs.fogStart;
    v.time = static_cast<float>(e.time());
    v.glow = std::clamp(rs.windowGlow, 0.0f, 1.0f);
    v.rain = std::clamp(rs.rain, 0.0f, 1.0f);
    if (light) {
      v.lightDir = -glm::normalize(lightObject->forward());
      v.lightColor = vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
      return;
    }
    v.lightDir = glm::normalize(vec3(0.3f, 0.8f, -0.5f));
    v.lightColor = vec3(1.0f);
  }

  // The frame's scene brought up to date, its camera's view and light worked
  // out and the shadow map drawn when it must be: everything before its pixels.
  void prepareScene(Engine& e, float aspect, FrameStats& stats) {
    ui.canvasRoots.clear();
    light = nullptr;
    lightObject = nullptr;
    firstCamera = nullptr;
    auto t0 = std::chrono::steady_clock::now();
    batches.sync(e);
    // Any change of a piece, even in a frame drawn without shadows, spoils the
    // map (a palette image's bake does not).
    shadows.useEngine(e);
    findLightsAndCanvases(e);
    batches.collect();
    stats.collectMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    sceneCam = e.mainCamera() ? e.mainCamera() : firstCamera;
    sceneView = View{};
    if (sceneCam) {
      lightOf(e, sceneView);
      // The camera's own matrices: what is drawn is where a tap picks.
      sceneView.view = sceneCam->viewMatrix();
      sceneView.proj = sceneCam->projectionMatrix(aspect);
      // Before the town's target is cleared, so a tiled GPU need not keep it.
      if (shadows.shadowsFor(e)) shadows.draw(sceneView, stats, batches);
    }
    sceneBg = sceneCam ? sceneCam->background : Color{0.55f, 0.75f, 0.9f, 1};
    seaCovers = sceneCam && batches.seaCoversView(sceneView);
  }

  void drawScene(Engine& e, GLuint target, int w, int h, FrameStats& stats) {
    using Picture = RestingPicture::Picture;
    const View& v = sceneView;
    Camera* cam = sceneCam;
    const Color bg = sceneBg;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);
    Picture picture = cam ? resting.pictureFor(e, target, w, h, v, bg, seaCovers, batches.opaque) : Picture::Draw;
    if (picture == Picture::Restore) {
      if (resting.restore(w, h)) stats.fromPicture = true;
      else picture = Picture::Draw;
    }
    if (picture != Picture::Restore) {
      glDepthMask(GL_TRUE);
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (!seaCovers) drawSky(e, stats);
    }
    if (!cam) {
      batches.opaque.clear();
      batches.transparent.clear();
      return;
    }
    batches.submit(v, stats, true, picture == Picture::Restore, [&] {
      if (picture == Picture::Store) resting.store();
    });
  }

  bool holdFrame(Engine& e, unsigned framebuffer, int w, int h, int sw, int sh) {
    return resting.holdFrame(e, framebuffer, w, h, sw, sh, sceneCam, sceneView, sceneBg, seaCovers, batches,
                             [&](FrameKey& key) { return ui.putHeldKey(e, w, h, key); });
  }

  // The canvases were found while collecting the scene.
  void drawUi(Engine& e, unsigned framebuffer, int w, int h, FrameStats& stats) {
    ui.collect(e, w, h, stats);
    if (!ui.pendingBakes().empty()) {
      // Palette images seen for the first time: drawn now, so even a single
      // picture shows them.
      for (Sprite* s : ui.pendingBakes())
        if (!gpu.drawn(*s)) icons.bake(e, *s, lightObject);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      ui.collectUi(e, w, h, stats);
    }
    ui.draw(w, h, stats);
  }

  void evict() {
    if (gpu.frame % 120 != 0) return;
    gpu.evict();
    ui.evict();
    batches.evict();
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() {
  if (shownFence_) glDeleteSync(static_cast<GLsync>(shownFence_));
}

void Renderer::frameShown() {
  if (shownFence_) glDeleteSync(static_cast<GLsync>(shownFence_));
  shownFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Renderer::waitForShownFrame() {
  if (!shownFence_) return;
  glClientWaitSync(static_cast<GLsync>(shownFence_), GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
  glDeleteSync(static_cast<GLsync>(shownFence_));
  shownFence_ = nullptr;
}

bool Renderer::shadowsFor(const Engine& engine) const { return impl_->shadows.shadowsFor(engine); }

bool Renderer::init(std::string* error, const std::vector<std::string>& fontPaths) {
  std::vector<std::string> now = fontPaths;
  if (now.empty()) {
    for (const auto& p : defaultFontPaths())
      if (p != cjkFontPath()) now.push_back(p);
    setLateFont(cjkFontPath(), localeNeedsCjk);
  }
  if (!impl_->ui.fonts.load(now, error)) return false;
  return impl_->init(error);
}

void Renderer::setLateFont(std::string path, std::function<bool(std::string_view)> forLocale,
                           std::function<bool()> ready) {
  impl_->ui.lateFont = InterfacePass::LateFont{std::move(path), std::move(forLocale), std::move(ready)};
}

size_t Renderer::fontsLoaded() const { return impl_->ui.fonts.fontCount(); }

void Renderer::setRestingPicture(bool on) { impl_->resting.setOn(on); }

void Renderer::setFrameHolding(bool on) { impl_->resting.setHolding(on); }

void Renderer::render(Engine& engine, unsigned framebuffer, int width, int height) {
  auto t0 = std::chrono::steady_clock::now();
  stats_ = {};
  if (width <= 0 || height <= 0) return;
  Impl& d = *impl_;
  ++d.gpu.frame;

  float scale = std::clamp(engine.renderScale, 0.1f, 1.0f);
  if (pixelRatio_ > scenePixelRatio_) scale *= scenePixelRatio_ / pixelRatio_;
  int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  bool scaled = sw != width || sh != height;
  if (scaled) {
    // A multisampled target cannot take the scaled scene's blit: the scene
    // draws at full size there rather than not at all.
    GLint samples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGetIntegerv(GL_SAMPLES, &samples);
    if (samples > 0) scaled = false, sw = width, sh = height;
  }
  GLuint target = framebuffer;
  if (scaled) {
    if ((d.sceneW != sw || d.sceneH != sh) && makeTarget(sw, sh, d.sceneFbo, d.sceneColor, d.sceneDepth)) {
      d.sceneW = sw;
      d.sceneH = sh;
    }
    if (d.sceneW == sw && d.sceneH == sh) target = d.sceneFbo;
    else scaled = false, sw = width, sh = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  d.prepareScene(engine, static_cast<float>(width) / static_cast<float>(height), stats_);
  if (d.resting.holding() && d.holdFrame(engine, framebuffer, width, height, sw, sh)) {
    d.batches.opaque.clear();
    d.batches.transparent.clear();
    d.evict();
    stats_ = {};
    stats_.held = true;
    stats_.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return;
  }
  if (!d.resting.holding()) d.resting.forgetHeld();
  d.drawScene(engine, target, sw, sh, stats_);
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  if (drawInterface) d.drawUi(engine, framebuffer, width, height, stats_);
  d.evict();
  stats_.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<uint8_t> Renderer::readPixels(unsigned framebuffer, int width, int height) const {
  std::vector<uint8_t> px(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4);
  if (px.empty()) return px;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

}  // namespace qh::render
