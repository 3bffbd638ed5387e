#include "content/mesh_builder.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qh::content {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

void MeshBuilder::setTransform(const mat4& m) {
  xf_ = m;
  nxf_ = glm::transpose(glm::inverse(glm::mat3(m)));
}

void MeshBuilder::emit(vec3 p, vec3 n) {
  positions_.push_back(vec3(xf_ * vec4(p, 1.0f)));
  vec3 nn = nxf_ * n;
  float len = glm::length(nn);
  normals_.push_back(len > 0.0f ? nn / len : vec3(0, 1, 0));
  if (tint_ != vec4(1.0f) && !tinted_) {
    // First tinted vertex: earlier ones were white.
    tinted_ = true;
    colors_.assign(positions_.size() - 1, vec4(1.0f));
  }
  if (tinted_) colors_.push_back(tint_);
}

void MeshBuilder::shade(const std::function<float(vec3, vec3)>& occlusion) {
  if (!tinted_) {
    tinted_ = true;
    colors_.assign(positions_.size(), vec4(1.0f));
  }
  for (size_t i = 0; i < positions_.size(); ++i) {
    const float k = std::clamp(occlusion(positions_[i], normals_[i]), 0.0f, 1.0f);
    colors_[i] = vec4(vec3(colors_[i]) * k, colors_[i].a);
  }
}

void MeshBuilder::triangle(vec3 a, vec3 b, vec3 c) {
  vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  if (len <= 1e-12f) return;  // degenerate: nothing to see
  n /= len;
  auto base = static_cast<uint32_t>(positions_.size());
  emit(a, n);
  emit(b, n);
  emit(c, n);
  if (glm::determinant(glm::mat3(xf_)) < 0.0f)
    indices_.insert(indices_.end(), {base, base + 2, base + 1});
  else
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void MeshBuilder::triangleOut(vec3 a, vec3 b, vec3 c, vec3 inside) {
  if (glm::dot(glm::cross(b - a, c - a), a - inside) < 0.0f) triangle(a, c, b);
  else triangle(a, b, c);
}

void MeshBuilder::polygonFacing(const vec3* pts, int n, vec3 out) {
  if (n < 3) return;
  vec3 nrm(0.0f);
  for (int i = 1; i + 1 < n; ++i) nrm += glm::cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
  if (glm::dot(nrm, out) >= 0.0f) {
    polygon(pts, n);
    return;
  }
  std::vector<vec3> rev(pts, pts + n);
  std::reverse(rev.begin(), rev.end());
  polygon(rev.data(), n);
}

void MeshBuilder::bar(vec3 a, vec3 b, float width, float height, vec3 up) {
  vec3 along = b - a;
  float len = glm::length(along);
  if (len <= 1e-6f) return;
  vec3 ax = along / len;
  vec3 side = glm::cross(up, ax);
  if (glm::length(side) < 1e-6f) side = glm::cross(vec3(1, 0, 0), ax);
  side = glm::normalize(side);
  vec3 upn = glm::normalize(glm::cross(ax, side));
  mat4 frame(1.0f);
  frame[0] = vec4(side, 0);
  frame[1] = vec4(upn, 0);
  frame[2] = vec4(ax, 0);
  frame[3] = vec4(a, 1);
  mat4 saved = xf_;
  setTransform(saved * frame);
  box({-width * 0.5f, -height * 0.5f, 0.0f}, {width * 0.5f, height * 0.5f, len});
  setTransform(saved);
}

void MeshBuilder::polygon(const vec3* pts, int n) {
  if (n < 3) return;
  vec3 nrm(0.0f);
  for (int i = 1; i + 1 < n; ++i) nrm += glm::cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
  float len = glm::length(nrm);
  if (len <= 1e-12f) return;
  nrm /= len;
  auto base = static_cast<uint32_t>(positions_.size());
  for (int i = 0; i < n; ++i) emit(pts[i], nrm);
  bool flip = glm::determinant(glm::mat3(xf_)) < 0.0f;
  for (int i = 1; i + 1 < n; ++i) {
    auto b = base + static_cast<uint32_t>(i), c = base + static_cast<uint32_t>(i + 1);
    if (flip) std::swap(b, c);
    indices_.insert(indices_.end(), {base, b, c});
  }
}

void MeshBuilder::quad(vec3 a, vec3 b, vec3 c, vec3 d) {
  const vec3 p[4] = {a, b, c, d};
  polygon(p, 4);
}

void MeshBuilder::box(vec3 lo, vec3 hi, uint32_t faces) {
  const vec3 l = lo, h = hi;
  if (faces & kNegX) quad({l.x, l.y, l.z}, {l.x, l.y, h.z}, {l.x, h.y, h.z}, {l.x, h.y, l.z});
  if (faces & kPosX) quad({h.x, l.y, h.z}, {h.x, l.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z});
  if (faces & kNegY) quad({l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, l.y, h.z}, {l.x, l.y, h.z});
  if (faces & kPosY) quad({l.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, l.z}, {l.x, h.y, l.z});
  if (faces & kNegZ) quad({h.x, l.y, l.z}, {l.x, l.y, l.z}, {l.x, h.y, l.z}, {h.x, h.y, l.z});
  if (faces & kPosZ) quad({l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z});
}

void MeshBuilder::bevelBox(vec3 lo, vec3 hi, float b) {
  vec3 size = hi - lo;
  b = std::min(b, 0.45f * std::min(size.x, std::min(size.y, size.z)));
  if (b <= 0.0f) {
    box(lo, hi);
    return;
  }
  // The convex hull of three boxes, each shrunk on two axes: faces, edge bevels
  // and corner triangles.
  auto P = [&](int sx, int sy, int sz, int ax) {
    // Corner of the shrunk box on axis ax (the one that keeps full extent).
    vec3 p;
    p.x = sx > 0 ? hi.x : lo.x;
    p.y = sy > 0 ? hi.y : lo.y;
    p.z = sz > 0 ? hi.z : lo.z;
    if (ax != 0) p.x += sx > 0 ? -b : b;
    if (ax != 1) p.y += sy > 0 ? -b : b;
    if (ax != 2) p.z += sz > 0 ? -b : b;
    return p;
  };
  // Six main faces.
  for (int s : {-1, 1}) {
    // X faces
    {
      vec3 a = P(s, -1, -1, 0), c = P(s, 1, 1, 0);
      vec3 q0{a.x, a.y, a.z}, q1{a.x, a.y, c.z}, q2{a.x, c.y, c.z}, q3{a.x, c.y, a.z};
      if (s < 0) quad(q0, q1, q2, q3);
      else quad(q1, q0, q3, q2);
    }
    {
      vec3 a = P(-1, s, -1, 1), c = P(1, s, 1, 1);
      vec3 q0{a.x, a.y, a.z}, q1{c.x, a.y, a.z}, q2{c.x, a.y, c.z}, q3{a.x, a.y, c.z};
      if (s < 0) quad(q0, q1, q2, q3);
      else quad(q3, q2, q1, q0);
    }
    {
      vec3 a = P(-1, -1, s, 2), c = P(1, 1, s, 2);
      vec3 q0{c.x, a.y, a.z}, q1{a.x, a.y, a.z}, q2{a.x, c.y, a.z}, q3{c.x, c.y, a.z};
      if (s < 0) quad(q0, q1, q2, q3);
      else quad(q1, q0, q3, q2);
    }
  }
  // Twelve edge bevels and eight corners, wound by their outward normal.
  auto quadOut = [&](vec3 a, vec3 bb, vec3 c, vec3 d, vec3 out) {
    if (glm::dot(glm::cross(bb - a, c - a), out) < 0.0f) quad(d, c, bb, a);
    else quad(a, bb, c, d);
  };
  auto triOut = [&](vec3 a, vec3 bb, vec3 c, vec3 out) {
    if (glm::dot(glm::cross(bb - a, c - a), out) < 0.0f) triangle(a, c, bb);
    else triangle(a, bb, c);
  };
  for (int sy : {-1, 1})
    for (int sz : {-1, 1}) {  // edges along X
      vec3 a0 = P(-1, sy, sz, 1), a1 = P(1, sy, sz, 1), b0 = P(-1, sy, sz, 2), b1 = P(1, sy, sz, 2);
      a0.x = b0.x = lo.x + b;
      a1.x = b1.x = hi.x - b;
      quadOut(a0, a1, b1, b0, vec3(0, sy, sz));
    }
  for (int sx : {-1, 1})
    for (int sz : {-1, 1}) {  // edges along Y
      vec3 a0 = P(sx, -1, sz, 0), a1 = P(sx, 1, sz, 0), b0 = P(sx, -1, sz, 2), b1 = P(sx, 1, sz, 2);
      a0.y = b0.y = lo.y + b;
      a1.y = b1.y = hi.y - b;
      quadOut(a0, a1, b1, b0, vec3(sx, 0, sz));
    }
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {  // edges along Z
      vec3 a0 = P(sx, sy, -1, 0), a1 = P(sx, sy, 1, 0), b0 = P(sx, sy, -1, 1), b1 = P(sx, sy, 1, 1);
      a0.z = b0.z = lo.z + b;
      a1.z = b1.z = hi.z - b;
      quadOut(a0, a1, b1, b0, vec3(sx, sy, 0));
    }
  for (int sx : {-1, 1})
    for (int sy : {-1, 1})
      for (int sz : {-1, 1})
        triOut(P(sx, sy, sz, 0), P(sx, sy, sz, 1), P(sx, sy, sz, 2), vec3(sx, sy, sz));
}

void MeshBuilder::prismZ(vec3 lo, vec3 hi, float apexX, uint32_t faces) {
  vec3 a0{lo.x, lo.y, lo.z}, b0{hi.x, lo.y, lo.z}, c0{apexX, hi.y, lo.z};
  vec3 a1{lo.x, lo.y, hi.z}, b1{hi.x, lo.y, hi.z}, c1{apexX, hi.y, hi.z};
  if (faces & kNegZ) triangle(a0, c0, b0);
  if (faces & kPosZ) triangle(a1, b1, c1);
  if (faces & kNegY) quad(a0, b0, b1, a1);
  if (faces & kNegX) quad(a0, a1, c1, c0);  // left slope (or upright side when apex at lo.x)
  if (faces & kPosX) quad(b1, b0, c0, c1);
}

void MeshBuilder::wedgeZ(vec3 lo, vec3 hi, float lowHeight, uint32_t faces) {
  float yl = lo.y + lowHeight;
  vec3 p000{lo.x, lo.y, lo.z}, p100{hi.x, lo.y, lo.z}, p001{lo.x, lo.y, hi.z}, p101{hi.x, lo.y, hi.z};
  vec3 t00{lo.x, yl, lo.z}, t10{hi.x, yl, lo.z}, t01{lo.x, hi.y, hi.z}, t11{hi.x, hi.y, hi.z};
  if (faces & kPosY) quad(t00, t01, t11, t10);
  if (faces & kNegY) quad(p000, p100, p101, p001);
  if ((faces & kNegZ) && lowHeight > 0.0f) quad(p100, p000, t00, t10);
  if (faces & kPosZ) quad(p001, p101, t11, t01);
  if (faces & kNegX) {
    if (lowHeight > 0.0f) quad(p000, p001, t01, t00);
    else triangle(p000, p001, t01);
  }
  if (faces & kPosX) {
    if (lowHeight > 0.0f) quad(p101, p100, t10, t11);
    else triangle(p101, p100, t11);
  }
}

void MeshBuilder::cylinder(vec3 base, float r0, float r1, float height, int segments,
                           bool capBottom, bool capTop) {
  if (segments < 3) segments = 3;
  float slope = (r0 - r1) / height;  // outward lean of the side normal
  bool flip = glm::determinant(glm::mat3(xf_)) < 0.0f;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
    vec3 n0 = glm::normalize(d0 + vec3(0, slope, 0)), n1 = glm::normalize(d1 + vec3(0, slope, 0));
    auto b = static_cast<uint32_t>(positions_.size());
    // Seen from outside, a0 -> a1 runs left to right.
    emit(base + d0 * r0, n0);
    emit(base + d1 * r0, n1);
    emit(base + d1 * r1 + vec3(0, height, 0), n1);
    emit(base + d0 * r1 + vec3(0, height, 0), n0);
    if (flip) indices_.insert(indices_.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    else indices_.insert(indices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    if (capTop && r1 > 0.0f) {
      vec3 c = base + vec3(0, height, 0);
      triangle(c, c + d0 * r1, c + d1 * r1);
    }
    if (capBottom && r0 > 0.0f) triangle(base, base + d1 * r0, base + d0 * r0);
  }
}

void MeshBuilder::cylinderZ(vec3 center, float radius, float depth, int segments) {
  mat4 saved = xf_;
  // Tip an upright cylinder onto the Z axis: local +Y becomes -Z.
  mat4 m = glm::translate(mat4(1.0f), center) *
           glm::rotate(mat4(1.0f), -kPi * 0.5f, vec3(1, 0, 0));
  setTransform(saved * m);
  cylinder(vec3(0, -depth * 0.5f, 0), radius, radius, depth, segments);
  setTransform(saved);
}

void MeshBuilder::discNegZ(vec3 center, float radius, int segments) {
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    vec3 p0 = center + vec3(std::cos(a0), std::sin(a0), 0) * radius;
    vec3 p1 = center + vec3(std::cos(a1), std::sin(a1), 0) * radius;
    triangle(center, p1, p0);
  }
}

void MeshBuilder::ball(vec3 c, vec3 r) {
  // Octahedron with each face split in four, pushed onto the ellipsoid.
  const vec3 v[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const int f[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                       {4, 3, 0}, {1, 3, 4}, {5, 3, 1}, {0, 3, 5}};
  auto onBall = [&](vec3 d) { return c + glm::normalize(d) * r; };
  for (const auto& t : f) {
    vec3 a = v[t[0]], b = v[t[1]], d = v[t[2]];
    vec3 ab = (a + b) * 0.5f, bd = (b + d) * 0.5f, da = (d + a) * 0.5f;
    triangleOut(onBall(a), onBall(ab), onBall(da), c);
    triangleOut(onBall(ab), onBall(b), onBall(bd), c);
    triangleOut(onBall(da), onBall(bd), onBall(d), c);
    triangleOut(onBall(ab), onBall(bd), onBall(da), c);
  }
}

void MeshBuilder::cone(vec3 base, float radius, float height, int segments) {
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    vec3 p0 = base + vec3(std::sin(a0), 0, std::cos(a0)) * radius;
    vec3 p1 = base + vec3(std::sin(a1), 0, std::cos(a1)) * radius;
    triangle(p0, p1, base + vec3(0, height, 0));
    triangle(base, p1, p0);
  }
}

MeshRef mergeTinted(const std::vector<std::pair<MeshRef, Color>>& parts, std::string name) {
  auto m = std::make_shared<Mesh>();
  m->name = std::move(name);
  for (const auto& [mesh, c] : parts) {
    if (!mesh) continue;
    auto base = static_cast<uint32_t>(m->positions.size());
    m->positions.insert(m->positions.end(), mesh->positions.begin(), mesh->positions.end());
    m->normals.insert(m->normals.end(), mesh->normals.begin(), mesh->normals.end());
    const vec4 tint(c.r, c.g, c.b, c.a);
    for (size_t i = 0; i < mesh->positions.size(); ++i)
      m->colors.push_back(tint * (mesh->colors.empty() ? vec4(1.0f) : mesh->colors[i]));
    for (auto i : mesh->indices) m->indices.push_back(base + i);
  }
  m->computeBounds();
  return MeshRef(m);
}

MeshRef MeshBuilder::build(std::string name, MeshRef shadowShape) const {
  auto m = std::make_shared<Mesh>();
  m->name = std::move(name);
  m->shadowShape = std::move(shadowShape);
  m->positions = positions_;
  m->normals = normals_;
  if (tinted_) m->colors = colors_;
  m->indices = indices_;
  m->topShade = topShade_;
  m->computeBounds();
  return MeshRef(m);
}

}  // namespace qh::content
