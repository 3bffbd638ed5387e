#pragma once
// The key light's shadow map: the town drawn once more, depth only, from the
// light, into a GLES 3.0 depth texture that the lit shaders read with
// percentage-closer filtering.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.hpp"
#include "render/batches.hpp"
#include "render/gl.hpp"
#include "render/gpu.hpp"

namespace qh::render {

// One instanced draw of the shadow pass: a mesh's vertex array and the world
// matrices (16 floats each) of its pieces, in runs of `count` from `instances`:
// pieces of several batches that cast with the same shape share one draw.
struct ShadowCaster {
  struct Run {
    const float* instances = nullptr;
    size_t count = 0;
  };
  GLuint vao = 0;
  GLsizei indexCount = 0;
  std::vector<Run> runs;
  vec3 boundsMin{0.0f}, boundsMax{0.0f};
  bool mirrored = false;  // placed through a reflection
};

class ShadowMap {
 public:
  static constexpr int kSize = 1024;

  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Takes over `depthProgram` (the depth-only mesh shaders); false with a
  // message when the GL has no depth texture to draw into.
  bool init(GLuint depthProgram, std::string* error);

  // Aims the light at what the camera sees of the town between the heights
  // `low` and `high`: the map covers the view and follows the camera. `lightDir`
  // points toward the light. The map is aimed over the view and a margin around
  // it, and kept while the view stays inside that: a camera gliding over the
  // town redraws it only now and then. True when the map must be drawn again;
  // `redraw` (the town changed) always aims it anew.
  bool fit(const mat4& cameraViewProj, vec3 lightDir, float low, float high, bool redraw);

  // Draws the casters seen by the light; leaves the framebuffer and viewport to
  // the caller. Returns the draw calls made; `drawn` gets the pieces drawn and
  // `triangles` their triangles.
  int draw(const std::vector<ShadowCaster>& casters, int* drawn, int64_t* triangles);

  // World to the map's [0, 1] cube.
  const mat4& worldToMap() const { return worldToMap_; }
  // The world size of one texel: receivers look it up that far off their surface,
  // so a lit face never shadows itself.
  float texelWorld() const { return texel_; }
  GLuint texture() const { return depthTex_; }

 private:
  GLuint program_ = 0, fbo_ = 0, depthTex_ = 0, instanceVbo_ = 0;
  GLint viewProjLoc_ = -1;
  mat4 lightView_{1.0f}, lightViewProj_{1.0f}, worldToMap_{1.0f};
  // The camera's sides when the map was aimed, facing inwards and pushed out by
  // the margin: the casters drawn are those whose shadow can fall inside them.
  std::array<vec4, 4> viewPlanes_{};
  vec3 coverLo_{0.0f}, coverHi_{-1.0f};  // the light's view of what the map holds
  float needed_ = 0.0f;                     // the view's size when it was aimed
  bool aimed_ = false;
  vec3 dir_{0.0f, 1.0f, 0.0f};  // toward the light
  float low_ = 0.0f, high_ = 0.0f;
  float texel_ = 0.0f;
  std::vector<float> visible_, uploaded_;
  std::vector<std::pair<size_t, size_t>> ranges_;  // first instance and count per caster
};

// The shadow pass of the scene's frames: the map, what casts into it, and
// when it must be drawn again. The casters point into the scene's batches'
// instances: they are good only while the batches count the changes they
// were gathered at (`changesSeen`), so a frame after any change gathers them
// again before the map is drawn from them. The map holds what the casters, the
// view `drawnViewProj` and the light `drawnLight` made of it.
class ShadowPass {
 public:
  explicit ShadowPass(Gpu& gpu) : gpu(gpu) {}

  // Links the depth-only programs and makes the map; a GL without depth
  // textures draws the town without shadows. Clears `error` and the GL's.
  void init(std::string* error);

  // Whether `e` gets shadows: asked for, at full render scale, and a
  // shadow map the GL could make.
  bool shadowsFor(const Engine& e) const {
    return ready && e.renderSettings.shadows && e.renderScale >= 0.999f;
  }

  // The engine this frame draws: another one than the map was drawn for spoils it.
  void useEngine(const Engine& e) {
    if (&e != engine) forced = true;
    engine = &e;
  }

  // Every opaque piece of `batches` but the sea, depth only, from the key
  // light, when the map no longer holds them as `v` sees them; `v` then reads
  // the map. The framebuffer bound before is bound again after.
  void draw(View& v, FrameStats& stats, const Batches& batches);

 private:
  void gatherCasters(const std::vector<Batch*>& opaque);
  void drawMap(FrameStats& stats, const Batches& batches);

  Gpu& gpu;
  ShadowMap map;
  bool ready = false;
  // What the map was last drawn for: the batches' changes it saw, and whether
  // something else spoiled it since (a new engine, the first frame).
  bool forced = true;
  uint64_t changesSeen = 0;
  mat4 drawnViewProj{0.0f};
  vec3 drawnLight{0.0f};
  const Engine* engine = nullptr;
  std::vector<ShadowCaster> casters;  // gathered when the map went stale
  std::vector<const Mesh*> casterMeshes;  // the shape each one casts with
  float casterTop = 1.0f;
  bool cast = false;  // the map holds some caster
};

}  // namespace qh::render
