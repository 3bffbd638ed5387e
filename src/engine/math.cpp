#include "engine/math.hpp"

namespace qh {

quat yawRotation(float degrees) {
  return glm::angleAxis(glm::radians(degrees), vec3(0.0f, 1.0f, 0.0f));
}

float yawOf(const quat& q) {
  vec3 f = q * vec3(0.0f, 0.0f, 1.0f);
  if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) {
    // Looking straight up or down: the yaw is that of the right axis.
    vec3 r = q * vec3(1.0f, 0.0f, 0.0f);
    f = vec3(-r.z, 0.0f, r.x);
  }
  float deg = glm::degrees(std::atan2(f.x, f.z));
  if (deg < 0.0f) deg += 360.0f;
  if (deg >= 360.0f) deg -= 360.0f;
  return deg;
}

}  // namespace qh
