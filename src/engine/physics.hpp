#pragma once
#include <optional>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace qh {

// An axis-aligned box in its object's local space; it follows the object's
// transform (rotation and scale included) for picking.
class BoxCollider : public Component {
 public:
  vec3 center{0.0f};
  vec3 size{1.0f};
  // Distance along the ray to the box, if hit.
  std::optional<float> intersect(const Ray& ray) const;
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  float distance = 0.0f;
  vec3 point{0.0f};
};

}  // namespace qh
