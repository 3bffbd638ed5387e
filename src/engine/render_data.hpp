#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace qh {

// What the renderer reads. Nothing here draws.

uint64_t nextResourceId();

struct Mesh {
  std::string name;
  std::vector<vec3> positions;
  std::vector<vec3> normals;  // one per position
  std::vector<vec4> colors;   // optional, one per position (vertex tint)
  std::vector<vec2> uvs;      // optional
  std::vector<uint32_t> indices;  // triangles
  vec3 boundsMin{0.0f}, boundsMax{0.0f};
  // A plainer shape that stops the key light in its place (a wall's slab for
  // its bricks and boards), or none: the mesh casts its own shadow.
  std::shared_ptr<const Mesh> shadowShape;
  // The contact shade of a flat square top (x and z within +-0.5), worked out
  // for each pixel from the mesh's own x and z instead of baked into a grid of
  // vertices: `deepest` at its sides, none from `reach` in, and the quarters
  // where x and z differ in sign tinted by `tint`. One quad then looks like the
  // grid it replaces.
  struct TopShade {
    float deepest = 1.0f, reach = 0.0f, tint = 1.0f;
  };
  std::optional<TopShade> topShade;
  uint64_t id = nextResourceId();
  void computeBounds();
};
using MeshRef = std::shared_ptr<const Mesh>;

struct Texture {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows bottom to top
  uint64_t id = nextResourceId();
  uint64_t version = 0;       // bump when the pixels change
};
using TextureRef = std::shared_ptr<Texture>;

enum class ShaderKind { Lit, Unlit, Water, WaterSimple, Sky };

struct Material {
  std::string name;
  Color color{1, 1, 1, 1};
  Color secondary{1, 1, 1, 1};  // sky: horizon colour; water: foam colour
  ShaderKind shader = ShaderKind::Lit;
  // A light of its own (lit windows), added in full when the scene's
  // `windowGlow` is 1 and not at all when it is 0.
  Color emission{0, 0, 0, 1};
  // Whether its pieces stop the key light. Fine detail (frames, glazing bars,
  // panes) leaves it to the wall behind it: its shadow would cost more than it shows.
  bool castsShadows = true;
  TextureRef texture;
  uint64_t id = nextResourceId();
};
using MaterialRef = std::shared_ptr<Material>;

class MeshRenderer;

// A renderer's mesh or material: reads as the shared pointer it holds, and
// tells the engine when a new one is set, so the renderer's batches follow.
template <class T>
class RenderField {
 public:
  explicit RenderField(MeshRenderer* owner) : owner_(owner) {}
  RenderField(const RenderField&) = delete;
  RenderField& operator=(const RenderField& other) { return *this = other.value_; }
  RenderField& operator=(T v);
  operator const T&() const { return value_; }
  auto* get() const { return value_.get(); }
  auto* operator->() const { return value_.get(); }
  auto& operator*() const { return *value_; }
  explicit operator bool() const { return value_ != nullptr; }
  friend bool operator==(const RenderField& a, const T& b) { return a.value_ == b; }
  friend bool operator==(const RenderField& a, const RenderField& b) { return a.value_ == b.value_; }
  friend bool operator==(const RenderField& a, std::nullptr_t) { return a.value_ == nullptr; }

 private:
  MeshRenderer* owner_;
  T value_;
};

// Draws `mesh` with `material` at its object. The renderer follows it as its
// object moves, shows or hides and as either field is set; `enabled` is read
// when one of those happens.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  ~MeshRenderer() override;
  RenderField<MeshRef> mesh{this};
  RenderField<MaterialRef> material{this};

  // Set by the game when other pieces cover every face of it: the scene still
  // shows it (the state dump reads it shown), the renderer leaves it out.
  bool covered() const { return covered_; }
  void setCovered(bool covered);

  // The engine's and the renderer's bookkeeping: not for game code.
  struct Slot {
    static constexpr size_t kNone = ~size_t{0};
    size_t registry = kNone;  // index among the engine's renderers
    size_t change = kNone;    // index in the engine's list of changes
    void* batch = nullptr;    // the renderer's batch drawing it
    size_t instance = 0;      // its place in that batch
  } slot;
  void changed();  // the renderer must look at it again

 private:
  bool covered_ = false;
};

template <class T>
RenderField<T>& RenderField<T>::operator=(T v) {
  if (v == value_) return *this;
  value_ = std::move(v);
  owner_->changed();
  return *this;
}

// What the engine tells a renderer that keeps its batches in step with the scene.
class RenderListener {
 public:
  virtual ~RenderListener() = default;
  virtual void rendererGone(MeshRenderer& r) = 0;  // about to be freed
  virtual void detached() = 0;  // the engine goes, or another listener takes over
};

class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 4.0f;  // half of the view's height in world units
  float fieldOfView = 60.0f;      // perspective only
  float nearClip = -100.0f;
  float farClip = 200.0f;
  Color background{0.55f, 0.75f, 0.9f, 1.0f};
  // A ray from the camera through a screen point (pixels, origin bottom-left)
  // for a screen of the engine's current size.
  Ray screenPointToRay(vec2 screen) const;
  vec2 worldToScreenPoint(vec3 world) const;
  mat4 viewMatrix() const;
  mat4 projectionMatrix(float aspect) const;
};

// The key light: a directional light along its object's forward axis.
class Light : public Component {
 public:
  float intensity = 1.0f;
  Color color{1, 1, 1, 1};
};

struct RenderSettings {
  bool fog = true;
  Color fogColor{0.7f, 0.82f, 0.9f, 1.0f};
  float fogDensity = 0.02f;
  // Distance from the camera's plane where the haze begins: the town itself,
  // all at about one distance under the camera, stays clear.
  float fogStart = 0.0f;
  Color ambient{0.45f, 0.5f, 0.55f, 1.0f};
  MaterialRef skybox;
  // How far the windows are lit, 0 by day to 1 at night: scales every
  // material's emission.
  float windowGlow = 0.0f;
  // How hard it rains, 0 dry to 1: streaks fall over the picture and drops ring
  // on the sea.
  float rain = 0.0f;
  // Shadows from the key light. They are drawn only at full render scale: the
  // low-memory path, which lowers the scale, has no memory for the shadow map.
  bool shadows = true;
};

}  // namespace qh
