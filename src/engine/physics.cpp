#include "engine/physics.hpp"

#include <algorithm>
#include <limits>

#include "engine/engine.hpp"

namespace qh {

std::optional<float> BoxCollider::intersect(const Ray& ray) const {
  // Into the collider's local space; the ray parameter is the same in both spaces.
  const mat4 inv = gameObject().worldToLocal();
  const vec3 o = vec3(inv * vec4(ray.origin, 1.0f)) - center;
  const vec3 d = vec3(inv * vec4(ray.direction, 0.0f));
  const vec3 half = size * 0.5f;
  float tmin = -std::numeric_limits<float>::infinity();
  float tmax = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return std::nullopt;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i];
    float t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  if (tmax < 0.0f) return std::nullopt;  // behind the ray
  return tmin >= 0.0f ? tmin : 0.0f;     // a ray starting inside hits at once
}

}  // namespace qh
