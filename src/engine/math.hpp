#pragma once
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qh {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using glm::mat4;

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Every piece finds its grid cell this way from its world position.
inline int roundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

// Rotation of `degrees` about the world's vertical axis.
quat yawRotation(float degrees);
// Yaw of a rotation about the vertical axis, in degrees, 0 <= yaw < 360.
float yawOf(const quat& q);

struct Ray {
  vec3 origin{0.0f};
  vec3 direction{0.0f, 0.0f, 1.0f};  // normalised
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
};

}  // namespace qh
