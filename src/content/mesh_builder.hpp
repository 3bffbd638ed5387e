#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.hpp"
#include "engine/render_data.hpp"

// Low-poly shapes for the town's models. Every face gets its own vertices and a
// flat normal (cylinders are smooth around), triangles wind counter-clockwise
// seen from outside: cross(b - a, c - a) points along the outward normal.
namespace qh::content {

// Which faces of a box to emit, so hidden faces cost nothing and never fight.
enum BoxFace : uint32_t {
  kNegX = 1u << 0,
  kPosX = 1u << 1,
  kNegY = 1u << 2,
  kPosY = 1u << 3,
  kNegZ = 1u << 4,
  kPosZ = 1u << 5,
  kAllFaces = 0x3f,
};

class MeshBuilder {
 public:
  // Everything added afterwards goes through this transform (rotation,
  // translation and uniform or axis scale; normals follow).
  void setTransform(const mat4& m);
  void resetTransform() { setTransform(mat4(1.0f)); }

  // A tint multiplied into the material colour; only stored once a non-white
  // tint has been used, so most meshes carry no colours at all.
  void setTint(vec4 c) { tint_ = c; }
  void setTint(float grey) { tint_ = vec4(grey, grey, grey, 1.0f); }

  void triangle(vec3 a, vec3 b, vec3 c);
  void quad(vec3 a, vec3 b, vec3 c, vec3 d);  // a b c d counter-clockwise from outside
  // A convex polygon in its winding order.
  void polygon(const vec3* pts, int n);
  // The same, wound so that its normal faces `out`.
  void polygonFacing(const vec3* pts, int n, vec3 out);
  // A triangle wound to face away from a point inside a convex shape.
  void triangleOut(vec3 a, vec3 b, vec3 c, vec3 inside);
  // A square-section bar from a to b (bargeboards, braces, hip caps); `up` tells
  // which way its height points.
  void bar(vec3 a, vec3 b, float width, float height, vec3 up = {0, 1, 0});

  void box(vec3 lo, vec3 hi, uint32_t faces = kAllFaces);
  // Box with its edges cut off by `bevel` on every side (a rounded look for
  // crates, posts and bollards).
  void bevelBox(vec3 lo, vec3 hi, float bevel);
  // Triangular prism along Z: the cross-section is the triangle with base from
  // (lo.x, lo.y) to (hi.x, lo.y) and apex (apexX, hi.y).
  void prismZ(vec3 lo, vec3 hi, float apexX, uint32_t faces = kAllFaces);
  // A wedge: a box whose top falls from hi.y at z = hi.z to lo.y + lowHeight at
  // z = lo.z (a ramp or single-slope shape along -Z).
  void wedgeZ(vec3 lo, vec3 hi, float lowHeight, uint32_t faces = kAllFaces);
  // Upright cylinder (or frustum when the radii differ) around `base`.
  void cylinder(vec3 base, float radiusBottom, float radiusTop, float height, int segments,
                bool capBottom = true, bool capTop = true);
  // Cylinder along the Z axis, centred on `center` (portholes, round windows).
  void cylinderZ(vec3 center, float radius, float depth, int segments);
  // Flat disc facing -Z at `center` (a round pane seen from the front).
  void discNegZ(vec3 center, float radius, int segments);
  // Low-poly ball (an octahedron split once), for tree crowns and smoke puffs.
  void ball(vec3 center, vec3 radius);
  // Upright cone.
  void cone(vec3 base, float radius, float height, int segments);

  // Contact shade baked into the vertex colours: each vertex so far is darkened
  // by `occlusion` (1 open, 0 fully shut in) of its position and normal.
  void shade(const std::function<float(vec3 position, vec3 normal)>& occlusion);

  // The contact shade and tint of a flat square top, left to the renderer
  // to work out per pixel (see Mesh::topShade).
  void shadeTop(Mesh::TopShade s) { topShade_ = s; }

  bool empty() const { return positions_.empty(); }
  // `shadowShape` casts the mesh's shadow for it, when given.
  MeshRef build(std::string name, MeshRef shadowShape = nullptr) const;

 private:
  void emit(vec3 p, vec3 n);
  mat4 xf_{1.0f};
  glm::mat3 nxf_{1.0f};
  vec4 tint_{1.0f};
  bool tinted_ = false;
  std::vector<vec3> positions_, normals_;
  std::vector<vec4> colors_;
  std::vector<uint32_t> indices_;
  std::optional<Mesh::TopShade> topShade_;
};

// One mesh from several, each part's vertices tinted by its colour (times any
// tint it already has): parts of fixed colours then draw with one white material.
MeshRef mergeTinted(const std::vector<std::pair<MeshRef, Color>>& parts, std::string name);

}  // namespace qh::content
