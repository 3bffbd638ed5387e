#pragma once
// Geometry checks for the models: triangles in world space, closed surfaces,
// signed volume and faces that would fight for the same pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/object.hpp"
#include "engine/render_data.hpp"

namespace qh::test {

struct Tri {
  std::array<vec3, 3> p;
  vec3 n;             // stored vertex normal of the first corner
  std::string owner;  // which part it belongs to
};

inline std::vector<Tri> triangles(const Mesh& m, const mat4& xf = mat4(1.0f), const std::string& owner = "") {
  std::vector<Tri> out;
  glm::mat3 nm = glm::inverseTranspose(glm::mat3(xf));
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Tri t;
    for (int k = 0; k < 3; ++k) t.p[static_cast<size_t>(k)] = vec3(xf * vec4(m.positions[m.indices[i + static_cast<size_t>(k)]], 1.0f));
    t.n = glm::normalize(nm * m.normals[m.indices[i]]);
    t.owner = owner;
    out.push_back(t);
  }
  return out;
}

// Every renderer shown in the subtree, in world space.
inline void collectTriangles(const GameObject& o, std::vector<Tri>& out, const std::string& tag = "") {
  if (!o.activeSelf()) return;
  std::string me = tag.empty() ? o.name() : tag + "/" + o.name();
  for (auto& c : o.components())
    if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->mesh) {
      auto t = triangles(*r->mesh, o.localToWorld(), me);
      out.insert(out.end(), t.begin(), t.end());
    }
  for (auto* ch : o.children()) collectTriangles(*ch, out, me);
}

inline vec3 faceNormal(const Tri& t) { return glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]); }

// Signed volume enclosed by the triangles (positive when they wind outward).
inline double signedVolume(const std::vector<Tri>& tris) {
  double v = 0;
  for (const auto& t : tris) v += glm::dot(t.p[0], glm::cross(t.p[1], t.p[2])) / 6.0;
  return v;
}

// Edges (welded by position) used by other than exactly two triangles, or twice
// in the same direction: the surface has a hole or a flipped face.
inline int openEdges(const std::vector<Tri>& tris) {
  auto key = [](vec3 p) {
    return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
  };
  using K = decltype(key(vec3()));
  std::map<std::pair<K, K>, int> directed;
  for (const auto& t : tris)
    for (int e = 0; e < 3; ++e) {
      K a = key(t.p[static_cast<size_t>(e)]), b = key(t.p[static_cast<size_t>((e + 1) % 3)]);
      if (a == b) continue;
      directed[{a, b}]++;
    }
  int bad = 0;
  for (const auto& [edge, n] : directed) {
    auto back = directed.find({edge.second, edge.first});
    int m = back == directed.end() ? 0 : back->second;
    if (n != m) ++bad;
  }
  return bad;
}

// Area shared by two coplanar triangles (0 when they are not coplanar).
inline double coplanarOverlap(const Tri& a, const Tri& b, float eps = 2e-4f) {
  vec3 na = faceNormal(a);
  float la = glm::length(na);
  if (la < 1e-9f) return 0;
  na /= la;
  for (const auto& p : b.p)
    if (std::abs(glm::dot(p - a.p[0], na)) > eps) return 0;
  vec3 nb = faceNormal(b);
  if (glm::length(glm::cross(na, nb)) > 1e-3f * glm::length(nb)) return 0;
  // Project on the plane and clip one triangle by the other.
  vec3 u = glm::normalize(a.p[1] - a.p[0]), v = glm::cross(na, u);
  auto flat = [&](vec3 p) { return vec2(glm::dot(p - a.p[0], u), glm::dot(p - a.p[0], v)); };
  std::vector<vec2> poly = {flat(b.p[0]), flat(b.p[1]), flat(b.p[2])};
  std::array<vec2, 3> clip = {flat(a.p[0]), flat(a.p[1]), flat(a.p[2])};
  auto cross2 = [](vec2 p, vec2 q) { return p.x * q.y - p.y * q.x; };
  if (cross2(clip[1] - clip[0], clip[2] - clip[0]) < 0) std::swap(clip[1], clip[2]);
  for (int e = 0; e < 3 && !poly.empty(); ++e) {
    vec2 c0 = clip[static_cast<size_t>(e)], c1 = clip[static_cast<size_t>((e + 1) % 3)];
    std::vector<vec2> next;
    for (size_t i = 0; i < poly.size(); ++i) {
      vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
      float dp = cross2(c1 - c0, p - c0), dq = cross2(c1 - c0, q - c0);
      if (dp >= 0) next.push_back(p);
      if ((dp >= 0) != (dq >= 0)) next.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    poly = next;
  }
  double area = 0;
  for (size_t i = 1; i + 1 < poly.size(); ++i) area += cross2(poly[i] - poly[0], poly[i + 1] - poly[0]) * 0.5;
  return std::abs(area);
}

// Pairs of triangles of different parts lying on one another facing the same
// way: what the player would see flicker. (Faces back to back are two solids
// touching; neither can be seen.)
inline std::vector<std::string> fightingFaces(const std::vector<Tri>& tris, double minArea = 1e-5) {
  std::vector<std::string> out;
  std::vector<std::pair<vec3, vec3>> box(tris.size());
  for (size_t i = 0; i < tris.size(); ++i) {
    box[i] = {glm::min(tris[i].p[0], glm::min(tris[i].p[1], tris[i].p[2])),
              glm::max(tris[i].p[0], glm::max(tris[i].p[1], tris[i].p[2]))};
  }
  for (size_t i = 0; i < tris.size(); ++i)
    for (size_t j = i + 1; j < tris.size(); ++j) {
      if (tris[i].owner == tris[j].owner) continue;
      const auto& a = box[i];
      const auto& b = box[j];
      if (glm::any(glm::lessThan(a.second + 1e-4f, b.first)) || glm::any(glm::lessThan(b.second + 1e-4f, a.first))) continue;
      if (glm::dot(faceNormal(tris[i]), faceNormal(tris[j])) <= 0.0f) continue;
      double area = coplanarOverlap(tris[i], tris[j]);
      if (area > minArea) {
        auto at = [](const Tri& t) {
          vec3 c = (t.p[0] + t.p[1] + t.p[2]) / 3.0f;
          return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
        };
        out.push_back(tris[i].owner + " at " + at(tris[i]) + " and " + tris[j].owner + " at " + at(tris[j]));
        if (out.size() > 20) return out;
      }
    }
  return out;
}

}  // namespace qh::test
