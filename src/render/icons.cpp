#include "render/icons.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>

namespace qh::render {

namespace {

// The scene's camera flipped onto GL's right-handed view space.
mat4 viewOf(vec3 position, quat rotation) {
  mat4 world = glm::translate(mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::scale(mat4(1.0f), vec3(1, 1, -1)) * glm::inverse(world);
}

}  // namespace

Icons::~Icons() { releaseTarget(spriteFbo, spriteColor, spriteDepth); }

// A sprite's model, walked into the bake's own batches.
void Icons::collectBake(GameObject& o, const mat4& parent, bool root) {
  if (!o.activeSelf() && !root) return;
  const uint8_t k = kinds.kindsOf(o);
  if (k & ComponentKinds::kCanvas) return;
  mat4 m = (k & ComponentKinds::kRect) ? o.localToWorld() : parent * ComponentKinds::localMatrix(o);
  if (k & ComponentKinds::kRenderer)
    for (auto& c : o.components()) {
      if (!(kinds.kindOf(*c) & ComponentKinds::kRenderer)) continue;
      auto* r = static_cast<MeshRenderer*>(c.get());
      if (!r->enabled || !r->mesh || !r->material || r->mesh->indices.empty()) continue;
      float det = glm::determinant(glm::mat3(m));
      if (std::abs(det) < 1e-12f) continue;
      Batch& b = batches.batchFor(bakeBatches, r->mesh.get(), r->material.get(), det < 0.0f, nullptr);
      if (b.instances.empty()) (b.material->color.a < 0.999f ? batches.transparent : batches.opaque).push_back(&b);
      const float* mp = glm::value_ptr(m);
      b.instances.insert(b.instances.end(), mp, mp + 16);
    }
  for (auto* ch : o.children()) collectBake(*ch, m, false);
}

void Icons::bake(Engine& e, Sprite& s, const GameObject* sun) {
  if (!spriteFbo && !makeTarget(kSpriteSize, kSpriteSize, spriteFbo, spriteColor, spriteDepth)) return;
  GameObject& root = e.instantiate(*s.model, vec3(0.0f), quat(1, 0, 0, 0));
  root.setActive(false);
  if (s.modelMaterial)
    for (auto* r : root.getComponentsInChildren<MeshRenderer>()) r->material = s.modelMaterial;
  // After the scene's submit: the lists are the bake's alone until its own submit empties them.
  assert(batches.opaque.empty() && batches.transparent.empty());
  bakeBatches.clear();
  batches.opaque.clear();
  batches.transparent.clear();
  collectBake(root, mat4(1.0f), true);

  // The town's daylight from the town's sun, so a block looks in the palette
  // as it will once built (the icon camera sees the faces the town camera
  // sees at the start). Fixed values rather than the scene's own: a palette
  // first opened at night still shows the day.
  View v;
  v.lightDir = sun ? -glm::normalize(sun->forward()) : glm::normalize(vec3(-0.17f, 0.77f, 0.62f));
  v.lightColor = vec3(1.0f, 0.95f, 0.86f) * 0.75f;
  v.ambient = vec3(0.42f, 0.43f, 0.47f);
  quat look = glm::quatLookAtLH(glm::normalize(vec3(0.55f, -0.6f, -1.0f)), vec3(0, 1, 0));
  v.view = viewOf(vec3(0.0f), look);
  vec3 lo(1e30f), hi(-1e30f);
  for (auto* list : {&batches.opaque, &batches.transparent})
    for (Batch* b : *list)
      for (size_t i = 0; i < b->instances.size(); i += kInstanceFloats) {
        mat4 m = glm::make_mat4(&b->instances[i]);
        for (int c = 0; c < 8; ++c) {
          vec3 p((c & 1) ? b->mesh->boundsMax.x : b->mesh->boundsMin.x,
                 (c & 2) ? b->mesh->boundsMax.y : b->mesh->boundsMin.y,
                 (c & 4) ? b->mesh->boundsMax.z : b->mesh->boundsMin.z);
          vec3 q = vec3(v.view * m * vec4(p, 1.0f));
          lo = glm::min(lo, q);
          hi = glm::max(hi, q);
        }
      }
  if (lo.x > hi.x) {
    lo = vec3(-1.0f);
    hi = vec3(1.0f);
  }
  vec3 c = 0.5f * (lo + hi);
  float half = 0.55f * std::max({hi.x - lo.x, hi.y - lo.y, 1e-3f});
  v.proj = glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half, -hi.z - 1.0f, -lo.z + 1.0f);

  GLuint icon = 0;
  glGenTextures(1, &icon);
  glBindTexture(GL_TEXTURE_2D, icon);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSpriteSize, kSpriteSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, spriteFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, icon, 0);
  glViewport(0, 0, kSpriteSize, kSpriteSize);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  FrameStats ignored;
  batches.submit(v, ignored, false);
  bakeBatches.clear();
  ++gpu.epoch;
  // The sprite's texture holds no pixels of its own: the interface draws the
  // GL texture above in its place.
  auto tex = std::make_shared<Texture>();
  tex->name = s.name;
  tex->width = tex->height = kSpriteSize;
  tex->rgba.clear();
  gpu.drawnIcons[tex->id] = icon;
  s.texture = tex;
  root.destroy();
}

}  // namespace qh::render
