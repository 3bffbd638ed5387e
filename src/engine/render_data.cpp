/*
 * Numbers render resources, measures meshes, passes renderer changes on to the engine and converts
 * between screen, world and clip space for a camera. The camera caches nothing: each call reads
 * the pose from its object, and the two screen conversions also read the engine's current screen
 * size. Those conversions and the projection matrix share the same view extents, so a change to
 * one has to be made in the others, or picking drifts away from the picture.
 */
#include "engine/render_data.hpp"

#include <atomic>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.hpp"

namespace qh {

uint64_t nextResourceId() {
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough because only the uniqueness of the number matters. Counting starts at
  // 1.
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Mesh::computeBounds() {
  if (positions.empty()) {
    boundsMin = boundsMax = vec3(0.0f);
    return;
  }
  // Starts from a real vertex, not from zero, so a mesh far from the origin doesn't get a box
  // stretched to it.
  boundsMin = boundsMax = positions.front();
  for (const auto& p : positions) {
    boundsMin = glm::min(boundsMin, p);
    boundsMax = glm::max(boundsMax, p);
  }
}

MeshRenderer::~MeshRenderer() { Engine::rendererFreed(*this); }
void MeshRenderer::changed() { Engine::rendererChanged(*this); }
void MeshRenderer::setCovered(bool covered) {
  if (covered == covered_) return;
  covered_ = covered;
  changed();
}

namespace {
float aspectOf(const Screen& s) {
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}
// Maps pixels to -1..1: on a width of 800, x = 600 gives 0.75 * 2 - 1 = 0.5. A screen without size
// gives the centre.
vec2 toNdc(const Screen& s, vec2 screen) {
  return vec2(s.width > 0 ? screen.x / static_cast<float>(s.width) * 2.0f - 1.0f : 0.0f,
              s.height > 0 ? screen.y / static_cast<float>(s.height) * 2.0f - 1.0f : 0.0f);
}
}  // namespace

// The camera looks along its object's +Z with +Y up and +X to the right of the
// screen (left-handed, as the game's coordinates were made for). The view matrix
// mirrors Z so that GL's right-handed clip space sees the same picture.
Ray Camera::screenPointToRay(vec2 screen) const {
  const Screen& s = engine().screen();
  const GameObject& o = gameObject();
  const vec3 pos = o.position();
  const vec3 f = o.forward(), r = o.right(), u = o.up();
  const vec2 ndc = toNdc(s, screen);
  const float aspect = aspectOf(s);
  Ray ray;
  if (orthographic) {
    ray.origin = pos + r * (ndc.x * orthographicSize * aspect) + u * (ndc.y * orthographicSize);
    ray.direction = f;
  } else {
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    ray.origin = pos;
    // The forward part has length 1, so t is the half height of the view at distance 1.
    ray.direction = glm::normalize(f + r * (ndc.x * t * aspect) + u * (ndc.y * t));
  }
  return ray;
}

vec2 Camera::worldToScreenPoint(vec3 world) const {
  const Screen& s = engine().screen();
  const GameObject& o = gameObject();
  const vec3 d = world - o.position();
  const float aspect = aspectOf(s);
  vec2 ndc;
  if (orthographic) {
    ndc = vec2(glm::dot(d, o.right()) / (orthographicSize * aspect),
               glm::dot(d, o.up()) / orthographicSize);
  } else {
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    float z = glm::dot(d, o.forward());
    // Keeps the division finite for a point in the camera's plane. Points behind keep their
    // negative z and come out mirrored.
    if (std::abs(z) < 1e-6f) z = 1e-6f;
    ndc = vec2(glm::dot(d, o.right()) / (z * t * aspect), glm::dot(d, o.up()) / (z * t));
  }
  return vec2((ndc.x + 1.0f) * 0.5f * static_cast<float>(s.width),
              (ndc.y + 1.0f) * 0.5f * static_cast<float>(s.height));
}

mat4 Camera::viewMatrix() const {
  const GameObject& o = gameObject();
  mat4 camWorld = glm::translate(mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
  return glm::scale(mat4(1.0f), vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camWorld);
}

mat4 Camera::projectionMatrix(float aspect) const {
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect;
    return glm::ortho(-w, w, -h, h, nearClip, farClip);
  }
  // A perspective needs a near plane above zero, while the default nearClip is negative, which
  // only the orthographic view can use.
  const float n = nearClip > 0.0f ? nearClip : 0.01f;
  return glm::perspective(glm::radians(fieldOfView), aspect, n, farClip);
}

}  // namespace qh
