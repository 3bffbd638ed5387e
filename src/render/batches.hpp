#pragma once
// The scene's draw lists. Every mesh renderer of the town that can be seen
// sits in the batch of its mesh, material and winding, with its world matrix;
// the engine's render changes keep the batches in step with the scene (a town
// at rest is never walked). Each frame the batches with pieces become the
// opaque and see-through lists, whose pieces in view are culled into the
// instance buffer and drawn, one instanced draw a batch.
//
// What holds between frames:
// - every mesh renderer of the attached engine is in one scene batch or in
//   none; its slot names the batch and its place there: owners[slot.instance]
//   is the renderer, and its world matrix is kInstanceFloats floats from
//   slot.instance * kInstanceFloats in instances;
// - opaque and transparent are empty: a frame fills them in collect() (or a
//   bake from its model) and submit() empties them, a held frame too;
// - `uploaded` is what the instance buffer holds, and a batch's `gpu` and
//   `offset` are only good from the submit that set them to the frame's end;
// - changes() only grows: a piece placed, moved or taken out counts, a bake
//   does not.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.hpp"
#include "render/component_kinds.hpp"
#include "render/gpu.hpp"
#include "render/renderer.hpp"

namespace qh::render {

struct Batch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::vector<float> instances;  // a world matrix each
  std::vector<MeshRenderer*> owners;  // whose matrix each one is (none for a bake's)
  GpuMesh* gpu = nullptr;
  size_t offset = 0;  // floats into the frame's instance buffer
  GLsizei drawn = 0;  // instances in view
  bool mirrored = false;  // placed through a reflection: its outsides wind the other way
  uint64_t lastUsed = 0;
};

struct PairKey {
  uint64_t mesh, material;
  bool mirrored;
  bool operator==(const PairKey&) const = default;
};
struct PairHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<uint64_t>()((k.mesh * 0x9E3779B97F4A7C15ull ^ k.material) * 2 + (k.mirrored ? 1 : 0));
  }
};
using BatchMap = std::unordered_map<PairKey, Batch, PairHash>;

inline bool isWater(const Batch* b) {
  return b->material->shader == ShaderKind::Water || b->material->shader == ShaderKind::WaterSimple;
}

// The camera, light and weather a list of batches is drawn with.
struct View {
  mat4 view{1.0f}, proj{1.0f};
  vec3 lightDir{0.3f, 0.8f, -0.5f};
  vec3 lightColor{1.0f};
  vec3 ambient{0.45f, 0.5f, 0.55f};
  vec3 fogColor{0.7f};
  float fogDensity = 0, fogStart = 0;
  float time = 0;
  float glow = 0;  // the scene's window glow
  float rain = 0;  // how hard it rains: drops ring on the sea
  bool shadows = false;
  mat4 shadowMatrix{1.0f};
  float shadowOffset = 0, shadowTexel = 0;  // world units; map units
  GLuint shadowMap = 0;  // the map's depth texture, read when `shadows`
};

class Batches : public RenderListener {
 public:
  Batches(Gpu& gpu, ComponentKinds& kinds) : gpu(gpu), kinds(kinds) {}
  ~Batches() override;
  Batches(const Batches&) = delete;
  Batches& operator=(const Batches&) = delete;

  // Links the mesh programs without shadows; false with a message on failure.
  bool init(std::string* error);

  // Brings the batches up to date with what changed in the scene since the
  // last frame; an engine seen for the first time is taken in whole.
  void sync(Engine& e);
  // The scene's batches that hold pieces, into `opaque` and `transparent` in
  // the order they were made.
  void collect();
  // The batch of a mesh, material and winding in `map`, made now if it has
  // none (and then added to `made`).
  Batch& batchFor(BatchMap& map, const Mesh* mesh, const Material* material, bool mirrored,
                  std::vector<Batch*>* made);

  // Gathers the pieces of `opaque` and `transparent` that can be in view,
  // uploads them when they differ from what the buffer already holds, and
  // draws: opaque first, the sea last among them, then the see-through ones
  // without depth writes; both lists are empty after. `scene` says the lists
  // are the scene's (a palette image's bake has its own). With
  // `landFromPicture` the opaque pieces but the sea are not drawn (the resting
  // picture holds them); `landDrawn`, when given, runs between them and the sea.
  void submit(const View& v, FrameStats& stats, bool scene, bool landFromPicture = false,
              const std::function<void()>& landDrawn = {});

  // Whether one flat sheet of sea in `opaque` lies under every corner of the
  // view, between its near and far planes: the sky behind it is then never seen.
  bool seaCoversView(const View& v) const;

  // Lets go of the batches no renderer used for a while.
  void evict();

  // Counts every placing and taking out of a renderer and every scene let go:
  // what has cast a shadow may have changed when it moved on.
  uint64_t changes() const { return changes_; }

  // This frame's draw lists, from collect() or a bake's walk of its model.
  std::vector<Batch*> opaque, transparent;

 private:
  static constexpr int kMeshKinds = 4;  // lit, unlit, water, simple water
  static constexpr int kLitTop = kMeshKinds;  // lit, with a top shade (Mesh::topShade)
  struct MeshProgram {
    GLuint id = 0;
    GLint viewProj, view, time, color, secondary, lightDir, lightColor, ambient, fogColor, fogDensity,
        fogStart, hasTex, tex, shadowMatrix, shadowOffset, shadowTexel, shadowMap, emission, top, rain;
  };

  bool linkMesh(int k, bool shadows, std::string* error);
  const MeshProgram& meshProgram(int k, bool shadows);
  void unplace(MeshRenderer& r);
  void place(MeshRenderer& r);
  void forgetScene();
  void rendererGone(MeshRenderer& r) override { unplace(r); }
  void detached() override {
    attached = nullptr;
    forgetScene();
  }
  void drawBatches(const std::vector<Batch*>& list, const View& v, FrameStats& stats, bool cull);

  Gpu& gpu;
  ComponentKinds& kinds;
  // Without and with the shadow map's lookup.
  MeshProgram mesh[2][kMeshKinds + 1];
  bool shadowLinkFailed = false;
  // The scene's batches, kept in step with it as renderers change (see sync),
  // in the order they were made. A renderer's slot points at its batch and its
  // instance there, or at none.
  BatchMap batches;
  std::vector<Batch*> order;
  Engine* attached = nullptr;   // the engine whose scene the batches hold
  bool sceneChanged = true;     // since the instances in view were last gathered
  mat4 gatheredViewProj{0.0f};  // the view they were gathered for
  uint64_t changes_ = 0;
  std::vector<float> instanceData;
  std::vector<float> uploaded;  // what the instance buffer holds now
  std::vector<Batch*> land, water;
};

}  // namespace qh::render
