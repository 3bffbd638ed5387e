#pragma once
// What each component type is to the renderer, learned once per type: a frame
// looks at every component of the town, and most are none of these. The
// scene's batches, the interface and the palette images all walk the scene
// through it.
#include <array>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "engine/engine.hpp"

namespace qh::render {

class ComponentKinds {
 public:
  enum : uint8_t { kRenderer = 1, kCanvas = 2, kRect = 4, kLight = 8, kCamera = 16, kImage = 32, kText = 64 };

  uint8_t kindOf(const Component& c) {
    const std::type_info* t = &typeid(c);
    auto& slot = kindCache_[(reinterpret_cast<uintptr_t>(t) >> 4) & 63];
    if (slot.first == t) return slot.second;
    auto it = kinds_.find(t);
    if (it != kinds_.end()) {
      slot = {t, it->second};
      return it->second;
    }
    uint8_t k = 0;
    if (dynamic_cast<const MeshRenderer*>(&c)) k |= kRenderer;
    if (dynamic_cast<const Canvas*>(&c)) k |= kCanvas;
    if (dynamic_cast<const UIRect*>(&c)) k |= kRect;
    if (dynamic_cast<const Light*>(&c)) k |= kLight;
    if (dynamic_cast<const Camera*>(&c)) k |= kCamera;
    if (dynamic_cast<const UIImage*>(&c)) k |= kImage;
    if (dynamic_cast<const UIText*>(&c)) k |= kText;
    kinds_.emplace(t, k);
    slot = {t, k};
    return k;
  }
  // Translation * rotation * scale, built directly.
  static mat4 localMatrix(const GameObject& o) {
    glm::mat3 r = glm::mat3_cast(o.localRotation());
    const vec3 sc = o.localScale();
    const vec3 p = o.localPosition();
    return mat4(vec4(r[0] * sc.x, 0.0f), vec4(r[1] * sc.y, 0.0f), vec4(r[2] * sc.z, 0.0f), vec4(p, 1.0f));
  }

  uint8_t kindsOf(const GameObject& o) {
    uint8_t k = 0;
    for (auto& c : o.components()) k |= kindOf(*c);
    return k;
  }
  template <class T>
  T* first(const GameObject& o, uint8_t kind) {
    for (auto& c : o.components())
      if (kindOf(*c) & kind) return static_cast<T*>(c.get());
    return nullptr;
  }

  // Translation, rotation and scale of `o` in the world, multiplied from the
  // root down as a walk of the scene would.
  mat4 worldOf(const GameObject& o) {
    const GameObject* chain[64];
    int n = 0;
    for (const GameObject* p = &o; p && n < 64; p = p->parent()) chain[n++] = p;
    mat4 m(1.0f);
    for (int i = n - 1; i >= 0; --i)
      m = (kindsOf(*chain[i]) & kRect) ? chain[i]->localToWorld() : m * localMatrix(*chain[i]);
    return m;
  }

  // Shown all the way up, and not part of an interface (canvases draw their own).
  bool inScene(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
      if (!p->activeSelf() || (kindsOf(*p) & kCanvas)) return false;
    return true;
  }

 private:
  std::unordered_map<const std::type_info*, uint8_t> kinds_;
  // A small direct-mapped cache in front of the map: a town has few component types.
  std::array<std::pair<const std::type_info*, uint8_t>, 64> kindCache_{};
};

}  // namespace qh::render
