// The town's low-poly models. Every mesh is built once and shared by all the
// pieces that show it, so the renderer can draw equal pieces together.
#include "content/models.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <numbers>

#include "content/mesh_builder.hpp"
#include "content/palette.hpp"
#include "engine/engine.hpp"

namespace qh::content {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Block geometry: corner posts fill the corner squares, walls and beams run
// between them, so no two parts of neighbouring cells ever share a surface.
constexpr float kPost = 0.10f;       // corner post side
constexpr float kIn = 0.5f - kPost;  // 0.4: inner edge of the posts
constexpr float kWallFront = -0.49f;
constexpr float kWallBack = -0.43f;
constexpr float kWallTop = 0.40f;
constexpr float kFloorTop = 0.47f;
// A wall stands back from its cell's edge; a lip this high closes the gap at its
// foot, so nothing under the block shows through it.
constexpr float kFootLip = 0.004f;

// Roof heights inside the roof's cell: base, eave lip and ridge.
constexpr float kRoofBase = -0.5f;
constexpr float kRoofLip = -0.42f;
constexpr float kRoofTop = 0.12f;

MaterialRef mat(const char* name, Color c, ShaderKind k = ShaderKind::Lit) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = c;
  m->shader = k;
  return m;
}

MeshRef unitCube() {
  static MeshRef mesh = [] {
    MeshBuilder b;
    b.box(vec3(-0.5f), vec3(0.5f));
    return b.build("cube");
  }();
  return mesh;
}

// Builds a mesh once per key and hands out the same one afterwards.
MeshRef cached(const std::string& key, const std::function<void(MeshBuilder&)>& make) {
  static std::mutex lock;
  static std::map<std::string, MeshRef> meshes;
  std::lock_guard<std::mutex> g(lock);
  auto it = meshes.find(key);
  if (it != meshes.end()) return it->second;
  MeshBuilder b;
  make(b);
  MeshRef m = b.build(key);
  meshes.emplace(key, m);
  return m;
}

GameObject& part(GameObject& parent, const char* name, const MeshRef& mesh,
                 const MaterialRef& material, vec3 pos = vec3(0.0f), float yaw = 0.0f) {
  auto& o = parent.engine().createObject(name, &parent);
  o.setLocalPosition(pos);
  if (yaw != 0.0f) o.setLocalRotation(yawRotation(yaw));
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = mesh;
  r.material = material;
  return o;
}

MeshRenderer* rendererOf(GameObject& o) { return o.getComponent<MeshRenderer>(); }

// Face i of a cell is the -Z face turned by this yaw (wall anchors, sides, edges).
float faceYaw(int i) { return -90.0f * static_cast<float>(i & 3); }

const vec3 kCorner[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};

// ---------------------------------------------------------------- contact shade

// How far from a meeting of two surfaces the contact shade fades out.
constexpr float kShadeReach = 0.16f;

// 1 far from a contact, `deepest` right at it, eased in between.
float contact(float distance, float deepest, float reach = kShadeReach) {
  const float t = std::clamp(distance / reach, 0.0f, 1.0f);
  return deepest + (1.0f - deepest) * t * t * (3.0f - 2.0f * t);
}

// A face model under its anchor: the floor it stands on, the beam over it and
// the corner posts (or the neighbour's wall at an inner corner) at its ends.
float faceContact(vec3 p, vec3) {
  return contact(p.y + 0.5f, 0.62f) * contact(kWallTop - p.y, 0.85f, 0.1f) *
         contact(kIn - std::abs(p.x), 0.8f);
}

void shadeFace(std::initializer_list<MeshBuilder*> parts) {
  for (MeshBuilder* b : parts) b->shade(faceContact);
}

// ---------------------------------------------------------------- face panels

struct Hole {
  float x0, x1, y0, y1;
};

// A wall panel between the corner posts with rectangular openings: front and
// back faces around the holes, and reveals inside them.
void panel(MeshBuilder& b, const std::vector<Hole>& holes, float y0 = -0.5f, float y1 = kWallTop,
           float zf = kWallFront, float zb = kWallBack) {
  // Extra lines near the edges give the contact shade vertices to fade over.
  std::vector<float> xs{-kIn, -kIn + kShadeReach, kIn - kShadeReach, kIn}, ys{y0, y1};
  for (float y : {-0.5f + kShadeReach, kWallTop - kShadeReach})
    if (y > y0 && y < y1) ys.push_back(y);
  for (const auto& h : holes) {
    xs.insert(xs.end(), {h.x0, h.x1});
    ys.insert(ys.end(), {h.y0, h.y1});
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  auto inHole = [&](float x, float y) {
    for (const auto& h : holes)
      if (x > h.x0 && x < h.x1 && y > h.y0 && y < h.y1) return true;
    return false;
  };
  for (size_t i = 0; i + 1 < xs.size(); ++i)
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
      float xa = xs[i], xb = xs[i + 1], ya = ys[j], yb = ys[j + 1];
      if (inHole((xa + xb) * 0.5f, (ya + yb) * 0.5f)) continue;
      b.box({xa, ya, zf}, {xb, yb, zb}, kNegZ | kPosZ);
    }
  // The lip at the foot, and a sill through an opening down to the floor.
  if (y0 <= -0.5f + 1e-4f) {
    b.box({-kIn, -0.5f, -0.5f}, {kIn, -0.5f + kFootLip, zf}, kNegZ | kPosY);
    for (const auto& h : holes)
      if (h.y0 <= y0 + 1e-4f) b.box({h.x0, -0.5f, zf}, {h.x1, -0.5f + kFootLip, zb}, kPosY);
  }
  for (const auto& h : holes) {
    // Reveals face into the opening.
    auto face = [&](vec3 a, vec3 c, vec3 d, vec3 e, vec3 out) {
      const vec3 q[4] = {a, c, d, e};
      b.polygonFacing(q, 4, out);
    };
    face({h.x0, h.y0, zf}, {h.x0, h.y0, zb}, {h.x0, h.y1, zb}, {h.x0, h.y1, zf}, {1, 0, 0});
    face({h.x1, h.y0, zb}, {h.x1, h.y0, zf}, {h.x1, h.y1, zf}, {h.x1, h.y1, zb}, {-1, 0, 0});
    face({h.x0, h.y1, zf}, {h.x0, h.y1, zb}, {h.x1, h.y1, zb}, {h.x1, h.y1, zf}, {0, -1, 0});
    if (h.y0 > y0 + 1e-4f)
      face({h.x0, h.y0, zb}, {h.x0, h.y0, zf}, {h.x1, h.y0, zf}, {h.x1, h.y0, zb}, {0, 1, 0});
  }
}

// A white frame around an opening, standing proud of the wall.
void frame(MeshBuilder& b, const Hole& h, float w = 0.03f, bool bottom = true) {
  // The frame stops at the wall's face so it never lies along the reveals.
  const float zf = kWallFront - 0.018f, zb = kWallFront;
  b.box({h.x0 - w, h.y1, zf}, {h.x1 + w, h.y1 + w, zb});
  b.box({h.x0 - w, h.y0, zf}, {h.x0, h.y1, zb});
  b.box({h.x1, h.y0, zf}, {h.x1 + w, h.y1, zb});
  if (bottom) b.box({h.x0 - w * 1.5f, h.y0 - w, zf - 0.025f}, {h.x1 + w * 1.5f, h.y0, zb});  // sill
}

// Glass set back in an opening, with an optional cross of glazing bars.
void pane(MeshBuilder& glass, MeshBuilder& bars, const Hole& h, int cols, int rows) {
  const float zg = -0.45f;
  glass.quad({h.x1, h.y0, zg}, {h.x0, h.y0, zg}, {h.x0, h.y1, zg}, {h.x1, h.y1, zg});
  const float t = 0.012f, zf = -0.475f, zb = -0.455f;
  for (int c = 1; c < cols; ++c) {
    float x = h.x0 + (h.x1 - h.x0) * static_cast<float>(c) / static_cast<float>(cols);
    bars.box({x - t, h.y0, zf}, {x + t, h.y1, zb}, kAllFaces & ~(kNegY | kPosY));
  }
  for (int r = 1; r < rows; ++r) {
    float y = h.y0 + (h.y1 - h.y0) * static_cast<float>(r) / static_cast<float>(rows);
    bars.box({h.x0, y - t, zf}, {h.x1, y + t, zb}, kAllFaces & ~(kNegX | kPosX));
  }
}

// A face model: the paint (it takes the block's colour) and everything of fixed
// colour as one mesh, so a wall is two renderers however many frames and panes it has.
struct FaceMeshes {
  MeshRef paint;
  MeshRef fixed;  // frames, wood and details, coloured by vertex
  MeshRef panes;  // window glass, apart so that it can light up at night
};

// Frames and bars in trim, glass in `glassMat`, wood, and details in `otherMat`
// (stone unless a face says otherwise).
FaceMeshes finishFace(const std::string& base, const MeshBuilder& p, const MeshBuilder& t,
                      const MeshBuilder& g, const MeshBuilder& w, const MeshBuilder& o,
                      const MaterialRef& glassMat, const MaterialRef& otherMat, const MeshRef& paintShadow = nullptr) {
  const auto& m = materials();
  FaceMeshes f;
  f.paint = p.build(base + "_paint", paintShadow);
  std::vector<std::pair<MeshRef, Color>> parts;
  if (!t.empty()) parts.push_back({t.build(base + "_trim"), m.trim->color});
  if (!g.empty() && glassMat == m.glass) f.panes = g.build(base + "_glass");
  else if (!g.empty()) parts.push_back({g.build(base + "_glass"), glassMat->color});
  if (!w.empty()) parts.push_back({w.build(base + "_wood"), m.wood->color});
  if (!o.empty()) parts.push_back({o.build(base + "_other"), (otherMat ? otherMat : m.stone)->color});
  if (!parts.empty()) f.fixed = mergeTinted(parts, base + "_fixed");
  return f;
}

FaceMeshes buildFace(int k) {
  const auto& m = materials();
  MeshBuilder p, t, g, w, o;
  MaterialRef otherMat;
  switch (k) {
    case 0: {  // plaster over a stone plinth
      panel(p, {}, -0.38f);
      o.box({-kIn, -0.5f, -0.5f}, {kIn, -0.38f, kWallBack}, kNegZ | kPosY | kPosZ);
      t.box({-kIn, kWallTop - 0.05f, -0.505f}, {kIn, kWallTop, kWallFront}, kNegZ | kNegY);
      otherMat = m.stone;
      break;
    }
    case 1: {  // overlapping clapboards
      const int n = 7;
      const float h = (kWallTop + 0.5f) / n;
      for (int i = 0; i < n; ++i) {
        float y0 = -0.5f + h * static_cast<float>(i), y1 = y0 + h;
        p.setTint(i % 2 ? 1.0f : 0.94f);
        // Each board leans out at its foot and tucks under the next one.
        p.quad({kIn, y0, -0.5f}, {-kIn, y0, -0.5f}, {-kIn, y1, kWallFront}, {kIn, y1, kWallFront});
        p.quad({-kIn, y0, -0.5f}, {kIn, y0, -0.5f}, {kIn, y0, kWallFront}, {-kIn, y0, kWallFront});
      }
      p.setTint(1.0f);
      p.box({-kIn, -0.5f, kWallFront}, {kIn, kWallTop, kWallBack}, kPosZ);
      break;
    }
    case 2: {  // brick courses with recessed mortar
      p.box({-kIn, -0.5f, -0.482f}, {kIn, kWallTop, kWallBack}, kNegZ | kPosZ);
      p.box({-kIn, -0.5f, -0.5f}, {kIn, -0.5f + kFootLip, -0.482f}, kNegZ | kPosY);
      const int rows = 10;
      const float rh = (kWallTop + 0.5f) / rows;
      for (int r = 0; r < rows; ++r) {
        float y0 = -0.5f + rh * static_cast<float>(r) + 0.008f, y1 = y0 + rh - 0.016f;
        float off = (r % 2) ? 0.1f : 0.0f;
        for (int c = -1; c < 5; ++c) {
          float x0 = -kIn + off + 0.2f * static_cast<float>(c) + 0.008f;
          float x1 = x0 + 0.2f - 0.016f;
          x0 = std::max(x0, -kIn);
          x1 = std::min(x1, kIn);
          if (x1 - x0 < 0.02f) continue;
          unsigned hsh = static_cast<unsigned>(r * 7 + c * 13 + 5) * 2654435761u;
          p.setTint(0.86f + 0.14f * static_cast<float>((hsh >> 24) & 0xff) / 255.0f);
          p.box({x0, y0, -0.494f}, {x1, y1, -0.482f}, kAllFaces & ~kPosZ);
        }
      }
      p.setTint(1.0f);
      break;
    }
    case 3: {  // timber frame over a painted infill
      panel(p, {});
      const float zf = -0.502f, zb = -0.485f, s = 0.035f;
      w.box({-kIn, kWallTop - 0.06f, zf}, {kIn, kWallTop, zb});
      w.box({-kIn, -0.5f, zf}, {kIn, -0.44f, zb}, kAllFaces & ~kNegY);
      w.box({-kIn, -0.06f, zf}, {kIn, -0.02f, zb});
      for (float x : {-0.37f, -0.02f, 0.33f}) w.box({x, -0.44f, zf}, {x + 0.04f, kWallTop - 0.06f, zb});
      w.bar({-0.33f, -0.44f, zf + 0.008f}, {-0.02f, -0.06f, zf + 0.008f}, s, 0.017f, {0, 0, -1});
      w.bar({0.33f, -0.44f, zf + 0.008f}, {0.02f, -0.06f, zf + 0.008f}, s, 0.017f, {0, 0, -1});
      w.bar({-0.33f, kWallTop - 0.06f, zf + 0.008f}, {-0.02f, -0.02f, zf + 0.008f}, s, 0.017f, {0, 0, -1});
      w.bar({0.33f, kWallTop - 0.06f, zf + 0.008f}, {0.02f, -0.02f, zf + 0.008f}, s, 0.017f, {0, 0, -1});
      break;
    }
    case 4: {  // board and batten
      panel(p, {});
      for (int i = 0; i < 5; ++i) {
        float x = -0.32f + 0.16f * static_cast<float>(i);
        p.setTint(0.9f);
        p.box({x - 0.015f, -0.5f, -0.505f}, {x + 0.015f, kWallTop, kWallFront}, kAllFaces & ~(kNegY | kPosY | kPosZ));
      }
      p.setTint(1.0f);
      break;
    }
    default: {  // case 5: raised panels under a cornice
      panel(p, {});
      p.setTint(0.9f);
      for (float x0 : {-0.33f, 0.03f}) p.bevelBox({x0, -0.36f, -0.505f}, {x0 + 0.3f, 0.24f, kWallFront + 0.004f}, 0.012f);
      p.setTint(1.0f);
      t.box({-kIn, 0.31f, -0.52f}, {kIn, kWallTop, kWallFront}, kNegZ | kNegY | kPosY);
      t.box({-kIn, -0.5f, -0.51f}, {kIn, -0.43f, kWallFront}, kNegZ | kPosY);
      break;
    }
    case 6: {  // one square window with a cross of bars
      Hole h{-0.17f, 0.17f, -0.2f, 0.16f};
      panel(p, {h});
      frame(t, h);
      pane(g, t, h, 2, 2);
      break;
    }
    case 7: {  // two tall windows
      Hole a{-0.27f, -0.07f, -0.28f, 0.22f}, c{0.07f, 0.27f, -0.28f, 0.22f};
      panel(p, {a, c});
      for (const auto& h : {a, c}) {
        frame(t, h, 0.025f);
        pane(g, t, h, 1, 3);
      }
      break;
    }
    case 8: {  // pointed arch window
      Hole h{-0.14f, 0.14f, -0.24f, 0.26f};
      panel(p, {h});
      // The arch: two wall-coloured spandrels close the top corners.
      const float sy = 0.1f, zf = kWallFront, zb = kWallBack;
      for (int s : {-1, 1}) {
        float xo = s < 0 ? h.x0 : h.x1;
        vec3 f0{xo, sy, zf}, f1{xo, h.y1, zf}, f2{0.0f, h.y1, zf};
        p.polygonFacing(std::vector<vec3>{f0, f1, f2}.data(), 3, {0, 0, -1});
        vec3 q[4] = {{xo, sy, zf}, {0.0f, h.y1, zf}, {0.0f, h.y1, zb}, {xo, sy, zb}};
        p.polygonFacing(q, 4, {-static_cast<float>(s), -0.5f, 0});
      }
      t.box({h.x0 - 0.03f, h.y0 - 0.03f, kWallFront - 0.04f}, {h.x1 + 0.03f, h.y0, kWallFront});
      t.bar({h.x0 - 0.012f, sy - 0.012f, kWallFront - 0.012f}, {0.0f, h.y1 + 0.02f, kWallFront - 0.012f}, 0.028f, 0.024f, {0, 0, -1});
      t.bar({h.x1 + 0.012f, sy - 0.012f, kWallFront - 0.012f}, {0.0f, h.y1 + 0.02f, kWallFront - 0.012f}, 0.028f, 0.024f, {0, 0, -1});
      pane(g, t, {h.x0, h.x1, h.y0, sy}, 2, 2);
      g.quad({h.x1, sy, -0.45f}, {h.x0, sy, -0.45f}, {h.x0, h.y1, -0.45f}, {h.x1, h.y1, -0.45f});
      break;
    }
    case 9: {  // porthole
      const float r0 = 0.1f, r1 = 0.165f, cy = 0.0f;
      Hole h{-0.11f, 0.11f, cy - 0.11f, cy + 0.11f};
      panel(p, {h});
      const int seg = 20;
      const float zf = kWallFront - 0.025f, zb = kWallFront + 0.01f, zGlass = kWallFront + 0.012f;
      for (int i = 0; i < seg; ++i) {
        float a0 = 2.0f * kPi * static_cast<float>(i) / seg, a1 = 2.0f * kPi * static_cast<float>(i + 1) / seg;
        vec3 d0{std::cos(a0), std::sin(a0), 0}, d1{std::cos(a1), std::sin(a1), 0};
        vec3 c{0, cy, 0};
        vec3 i0 = c + d0 * r0, i1 = c + d1 * r0, o0 = c + d0 * r1, o1 = c + d1 * r1;
        auto at = [](vec3 v, float z) { return vec3(v.x, v.y, z); };
        o.polygonFacing(std::vector<vec3>{at(i0, zf), at(i1, zf), at(o1, zf), at(o0, zf)}.data(), 4, {0, 0, -1});
        o.polygonFacing(std::vector<vec3>{at(o0, zf), at(o1, zf), at(o1, zb), at(o0, zb)}.data(), 4, d0 + d1);
        // The glass just inside the ring, so that the whole pane shows from the
        // camera's height and lights up whole at night, not as a crescent.
        o.polygonFacing(std::vector<vec3>{at(i0, zf), at(i1, zf), at(i1, zGlass), at(i0, zGlass)}.data(), 4, -(d0 + d1));
        g.polygonFacing(std::vector<vec3>{at(c, zGlass), at(i0, zGlass), at(i1, zGlass)}.data(), 3, {0, 0, -1});
      }
      otherMat = m.metal;
      t.box({-0.03f, cy - r1 - 0.06f, kWallFront - 0.02f}, {0.03f, cy - r1 + 0.005f, kWallFront + 0.005f});
      break;
    }
    case 10: {  // wide window with shutters
      Hole h{-0.18f, 0.18f, -0.18f, 0.16f};
      panel(p, {h});
      frame(t, h);
      pane(g, t, h, 3, 1);
      for (int s : {-1, 1}) {
        float x0 = s < 0 ? h.x0 - 0.2f : h.x1 + 0.03f, x1 = x0 + 0.17f;
        for (int i = 0; i < 6; ++i) {
          float y0 = h.y0 + (h.y1 - h.y0) * static_cast<float>(i) / 6.0f;
          o.setTint(i % 2 ? 1.0f : 0.85f);
          o.box({x0, y0, -0.515f}, {x1, y0 + (h.y1 - h.y0) / 6.0f, kWallFront + 0.004f},
                kNegZ | kNegX | kPosX | (i == 5 ? kPosY : 0u));
        }
        o.setTint(1.0f);
      }
      otherMat = m.shutter;
      break;
    }
    case 11: {  // window over a flower box
      Hole h{-0.15f, 0.15f, -0.12f, 0.2f};
      panel(p, {h});
      frame(t, h, 0.03f, false);
      pane(g, t, h, 2, 1);
      w.box({-0.2f, -0.24f, -0.6f}, {0.2f, -0.13f, kWallFront + 0.004f}, kAllFaces & ~kPosZ);
      for (int i = 0; i < 5; ++i) {
        float x = -0.16f + 0.08f * static_cast<float>(i);
        o.ball({x, -0.1f, -0.545f}, vec3(0.045f));
      }
      otherMat = m.flowers;
      break;
    }
  }
  shadeFace({&p, &t, &g, &w, &o});
  // Bricks, boards and bevels stay out of the shadow: the wall's plain slab
  // throws the same shadow at a fraction of the triangles. (The special faces
  // reach out of the wall and cast with their own shape.)
  static const MeshRef slab = cached("wall_slab", [](MeshBuilder& b) {
    b.box({-kIn, -0.5f, kWallFront}, {kIn, kWallTop, kWallBack}, kAllFaces & ~kNegY);
  });
  return finishFace("face" + std::to_string(k), p, t, g, w, o, m.glass, otherMat, slab);
}

FaceMeshes buildSpecial(int s) {
  const auto& m = materials();
  MeshBuilder p, t, g, w, o;
  MaterialRef glassMat = m.glass, otherMat;
  switch (s) {
    case 0: {  // front door with a step and a lantern
      Hole h{-0.14f, 0.14f, -0.5f, 0.2f};
      panel(p, {h});
      frame(t, h, 0.035f, false);
      w.box({h.x0, h.y0, -0.455f}, {h.x1, 0.12f, -0.445f}, kNegZ);
      w.setTint(0.8f);
      w.box({h.x0 + 0.03f, -0.4f, -0.462f}, {h.x1 - 0.03f, -0.12f, -0.455f}, kNegZ | kNegX | kPosX | kPosY);
      w.box({h.x0 + 0.03f, -0.06f, -0.462f}, {h.x1 - 0.03f, 0.08f, -0.455f}, kNegZ | kNegX | kPosX | kPosY);
      w.setTint(1.0f);
      g.quad({h.x1, 0.12f, -0.45f}, {h.x0, 0.12f, -0.45f}, {h.x0, h.y1, -0.45f}, {h.x1, h.y1, -0.45f});
      t.box({h.x0, 0.12f, -0.47f}, {h.x1, 0.135f, -0.45f});
      o.box({-0.22f, -0.5f, -0.62f}, {0.22f, -0.46f, -0.5f}, kAllFaces & ~kNegY);
      otherMat = m.stone;
      // Brass knob.
      t.ball({0.08f, -0.16f, -0.47f}, vec3(0.015f));
      break;
    }
    case 1: {  // balcony door with a small balcony
      Hole h{-0.15f, 0.15f, -0.5f, 0.22f};
      panel(p, {h});
      frame(t, h, 0.03f, false);
      pane(g, t, h, 2, 3);
      o.box({-0.3f, -0.5f, -0.76f}, {0.3f, -0.45f, kWallFront}, kAllFaces & ~(kPosZ | kNegY));
      otherMat = m.stone;
      // Railing of the balcony.
      t.box({-0.3f, -0.15f, -0.76f}, {0.3f, -0.13f, -0.74f});
      t.box({-0.3f, -0.15f, -0.74f}, {-0.28f, -0.13f, kWallFront});
      t.box({0.28f, -0.15f, -0.74f}, {0.3f, -0.13f, kWallFront});
      for (int i = 0; i <= 6; ++i) {
        float x = -0.29f + 0.58f * static_cast<float>(i) / 6.0f;
        t.box({x - 0.008f, -0.45f, -0.755f}, {x + 0.008f, -0.15f, -0.745f}, kAllFaces & ~(kNegY | kPosY));
      }
      for (int i = 1; i <= 2; ++i) {
        float z = -0.75f + 0.26f * static_cast<float>(i) / 3.0f;
        for (float x : {-0.29f, 0.29f})
          t.box({x - 0.008f, -0.45f, z - 0.005f}, {x + 0.008f, -0.15f, z + 0.005f}, kAllFaces & ~(kNegY | kPosY));
      }
      break;
    }
    case 2: {  // archway into a dark passage
      Hole h{-0.26f, 0.26f, -0.5f, 0.22f};
      panel(p, {h});
      const float sy = 0.02f, zf = kWallFront, zb = kWallBack;
      const int seg = 6;
      // Round arch: fill the top corners with a stepped fan of the wall colour.
      for (int side : {-1, 1}) {
        for (int i = 0; i < seg; ++i) {
          float a0 = kPi * 0.5f * static_cast<float>(i) / seg, a1 = kPi * 0.5f * static_cast<float>(i + 1) / seg;
          float r = h.x1;
          vec3 c0{side * r * std::cos(a0), sy + (h.y1 - sy) * std::sin(a0), zf};
          vec3 c1{side * r * std::cos(a1), sy + (h.y1 - sy) * std::sin(a1), zf};
          vec3 corner{side * r, h.y1, zf};
          p.polygonFacing(std::vector<vec3>{c0, c1, corner}.data(), 3, {0, 0, -1});
          vec3 q[4] = {c0, c1, {c1.x, c1.y, zb}, {c0.x, c0.y, zb}};
          vec3 inward{-(c0.x + c1.x), -((c0.y + c1.y) - 2.0f * sy), 0};
          p.polygonFacing(q, 4, inward);
          // Stone voussoirs around the arch.
          o.setTint(i % 2 ? 1.0f : 0.88f);
          vec3 e0{side * (r + 0.05f) * std::cos(a0), sy + (h.y1 - sy + 0.05f) * std::sin(a0), zf - 0.015f};
          vec3 e1{side * (r + 0.05f) * std::cos(a1), sy + (h.y1 - sy + 0.05f) * std::sin(a1), zf - 0.015f};
          vec3 c0f{c0.x, c0.y, zf - 0.015f}, c1f{c1.x, c1.y, zf - 0.015f};
          o.polygonFacing(std::vector<vec3>{c0f, c1f, e1, e0}.data(), 4, {0, 0, -1});
        }
      }
      o.setTint(1.0f);
      for (int side : {-1, 1}) {
        float x = side * h.x1;
        o.box({std::min(x, x + side * 0.05f), -0.5f, zf - 0.015f}, {std::max(x, x + side * 0.05f), sy, zf}, kAllFaces & ~kNegY);
      }
      otherMat = m.stone;
      // The passage behind: dark walls and floor, in shade rather than glass.
      glassMat = m.shadow;
      g.box({h.x0, -0.5f, -0.1f}, {h.x1, h.y1, -0.09f}, kNegZ);
      g.box({h.x0 - 0.01f, -0.5f, zb}, {h.x0, h.y1, -0.1f}, kPosX);
      g.box({h.x1, -0.5f, zb}, {h.x1 + 0.01f, h.y1, -0.1f}, kNegX);
      g.box({h.x0, h.y1, zb}, {h.x1, h.y1 + 0.01f, -0.1f}, kNegY);
      // Its floor a lip above the deck: level with it, the two flickered.
      g.box({h.x0, -0.5f, zb}, {h.x1, -0.5f + kFootLip, -0.1f}, kPosY);
      break;
    }
    case 3: {  // shop front under a striped awning
      Hole h{-0.3f, 0.3f, -0.36f, 0.1f};
      panel(p, {h});
      frame(t, h, 0.03f);
      pane(g, t, h, 3, 1);
      t.box({-0.3f, 0.16f, -0.52f}, {0.3f, 0.3f, kWallFront + 0.005f});
      // Awning: a sloped striped sheet with a valance.
      const int stripes = 8;
      for (int i = 0; i < stripes; ++i) {
        float x0 = -0.34f + 0.68f * static_cast<float>(i) / stripes, x1 = x0 + 0.68f / stripes;
        o.setTint(i % 2 ? vec4(1.0f) : vec4(1.0f, 0.97f, 0.92f, 1.0f) * 1.15f);
        o.quad({x0, 0.14f, -0.7f}, {x1, 0.14f, -0.7f}, {x1, 0.3f, kWallFront}, {x0, 0.3f, kWallFront});
        o.quad({x1, 0.14f, -0.7f}, {x0, 0.14f, -0.7f}, {x0, 0.1f, -0.7f}, {x1, 0.1f, -0.7f});
      }
      o.setTint(1.0f);
      otherMat = m.awning;
      break;
    }
    default: {  // 4: bay window
      Hole h{-0.22f, 0.22f, -0.22f, 0.24f};
      panel(p, {h});
      const float zf = -0.7f;
      // The bay's floor and roof in the house colour, glass all round.
      p.box({-0.26f, -0.28f, zf - 0.02f}, {0.26f, -0.22f, kWallFront}, kAllFaces & ~kPosZ);
      p.box({-0.26f, 0.24f, zf - 0.02f}, {0.26f, 0.3f, kWallFront}, kAllFaces & ~kPosZ);
      g.quad({0.22f, -0.22f, zf}, {-0.22f, -0.22f, zf}, {-0.22f, 0.24f, zf}, {0.22f, 0.24f, zf});
      g.quad({-0.22f, -0.22f, zf}, {-0.22f, -0.22f, kWallFront}, {-0.22f, 0.24f, kWallFront}, {-0.22f, 0.24f, zf});
      g.quad({0.22f, -0.22f, kWallFront}, {0.22f, -0.22f, zf}, {0.22f, 0.24f, zf}, {0.22f, 0.24f, kWallFront});
      for (float x : {-0.22f, -0.075f, 0.075f, 0.22f})
        t.box({x - 0.015f, -0.22f, zf - 0.015f}, {x + 0.015f, 0.24f, zf + 0.015f});
      for (float z : {-0.6f})
        for (float x : {-0.22f, 0.22f}) t.box({x - 0.015f, -0.22f, z - 0.015f}, {x + 0.015f, 0.24f, z + 0.015f});
      break;
    }
  }
  shadeFace({&p, &t, &g, &w, &o});
  return finishFace("special" + std::to_string(s), p, t, g, w, o, glassMat, otherMat);
}

std::vector<MeshRenderer*> hangFace(GameObject& root, const FaceMeshes& f) {
  const auto& m = materials();
  std::vector<MeshRenderer*> painted{rendererOf(part(root, "paint", f.paint, m.colors[0]))};
  if (f.fixed) part(root, "fixed", f.fixed, m.vertexColored);
  if (f.panes) part(root, "panes", f.panes, m.window);
  return painted;
}

const FaceMeshes& faceMeshes(int k) {
  static std::once_flag once;
  static std::array<FaceMeshes, 12> all;
  std::call_once(once, [] {
    for (int i = 0; i < 12; ++i) all[static_cast<size_t>(i)] = buildFace(i);
  });
  return all[static_cast<size_t>(std::clamp(k, 0, 11))];
}

const FaceMeshes& specialMeshes(int s) {
  static std::once_flag once;
  static std::array<FaceMeshes, 5> all;
  std::call_once(once, [] {
    for (int i = 0; i < 5; ++i) all[static_cast<size_t>(i)] = buildSpecial(i);
  });
  return all[static_cast<size_t>(std::clamp(s, 0, 4))];
}

// ---------------------------------------------------------------- roofs

// Height of a roof model's top at (x, z) inside the cell, by model.
float roofHeight(int kind, float x, float z) {
  const float span = kRoofTop - kRoofLip;
  auto up = [&](float t) { return kRoofLip + span * t; };  // t 0 at the eave, 1 at the top
  switch (kind) {
    case 0: return up(1.0f - 2.0f * std::abs(x));                                  // ridge along Z
    case 1: return up(z + 0.5f);                                                   // falls toward -Z
    case 2: return std::min(up(z + 0.5f), up(0.5f - x));                           // hip corner
    case 3: return kRoofTop;                                                       // flat middle
    default: return std::max(up(z + 0.5f), up(x + 0.5f));                          // inner corner
  }
}

// The top surface as triangles over the cell, split where the roof folds.
void roofTop(MeshBuilder& b, int kind) {
  auto P = [&](float x, float z) { return vec3(x, roofHeight(kind, x, z), z); };
  auto tri = [&](vec3 a, vec3 c, vec3 d) {
    vec3 n = glm::cross(c - a, d - a);
    if (n.y < 0) b.triangle(a, d, c);
    else b.triangle(a, c, d);
  };
  const float h = 0.5f;
  switch (kind) {
    case 0:
      tri(P(-h, -h), P(-h, h), P(0, h));
      tri(P(-h, -h), P(0, h), P(0, -h));
      tri(P(0, -h), P(0, h), P(h, h));
      tri(P(0, -h), P(h, h), P(h, -h));
      break;
    case 2:  // fold along the diagonal from corner 1 to corner 3
      tri(P(-h, -h), P(h, -h), P(-h, h));
      tri(P(h, -h), P(h, h), P(-h, h));
      break;
    case 4:  // valley from corner 0 to corner 2
      tri(P(-h, -h), P(h, h), P(-h, h));
      tri(P(-h, -h), P(h, -h), P(h, h));
      break;
    default:
      tri(P(-h, -h), P(h, -h), P(h, h));
      tri(P(-h, -h), P(h, h), P(-h, h));
      break;
  }
}

// The four upright sides from the base up to the roof's profile.
void roofSides(MeshBuilder& b, int kind) {
  for (int f = 0; f < 4; ++f) {
    // Points along face f from one corner to the next, with the middle for the ridge.
    vec3 c0 = kCorner[f], c1 = kCorner[(f + 1) & 3];
    vec3 mid = (c0 + c1) * 0.5f;
    std::vector<vec3> pts;
    pts.push_back({c0.x, kRoofBase, c0.z});
    pts.push_back({c1.x, kRoofBase, c1.z});
    for (vec3 q : {c1, mid, c0}) pts.push_back({q.x, roofHeight(kind, q.x, q.z), q.z});
    vec3 out = glm::normalize(mid);
    b.polygonFacing(pts.data(), static_cast<int>(pts.size()), out);
  }
}

// Trim along the top of face f: a bargeboard that follows the profile.
void roofTrim(MeshBuilder& b, int kind, int f, float w = 0.035f, float t = 0.03f) {
  vec3 c0 = kCorner[f], c1 = kCorner[(f + 1) & 3];
  vec3 mid = (c0 + c1) * 0.5f;
  vec3 out = glm::normalize(mid) * 0.012f;
  auto at = [&](vec3 q) { return vec3(q.x, roofHeight(kind, q.x, q.z) - t * 0.3f, q.z) + out; };
  vec3 a = at(c0), m = at(mid), c = at(c1);
  // Stop short of the corners, off the neighbours' sides and their own trims.
  a += glm::normalize(m - a) * 0.03f;
  c += glm::normalize(m - c) * 0.03f;
  vec3 dir = glm::normalize(mid);
  if (std::abs(glm::dot(glm::normalize(m - a), glm::normalize(c - m)) - 1.0f) < 1e-4f) {
    b.bar(a, c, w, t, glm::cross(c - a, dir));
  } else {
    b.bar(a, m + glm::normalize(m - a) * 0.01f, w, t, glm::cross(m - a, dir));
    b.bar(m - glm::normalize(c - m) * 0.01f, c, w, t, glm::cross(c - m, dir));
  }
}

// A gutter hanging under the eave of face f.
void gutter(MeshBuilder& b, int f) {
  vec3 c0 = kCorner[f], c1 = kCorner[(f + 1) & 3];
  vec3 mid = (c0 + c1) * 0.5f;
  vec3 out = glm::normalize(mid) * 0.03f;
  vec3 a{c0.x, kRoofLip - 0.03f, c0.z}, c{c1.x, kRoofLip - 0.03f, c1.z};
  // A little short of the corners, so its ends never lie on a neighbour's gable.
  vec3 along = glm::normalize(c - a) * 0.01f;
  b.bar(a + out + along, c + out - along, 0.05f, 0.035f);
}

struct RoofMeshes {
  MeshRef top, sides;  // the ridge cap is part of the top
  std::array<MeshRef, 4> edges;
  vec3 tileAnchor;
};

RoofMeshes buildRoof(int kind) {
  RoofMeshes r;
  std::string base = "roof" + std::to_string(kind);
  {
    MeshBuilder b;
    roofTop(b, kind);
    r.top = b.build(base + "_top");
  }
  {
    MeshBuilder b;
    roofSides(b, kind);
    r.sides = b.build(base + "_sides");
  }
  MeshRef ridge;
  {
    MeshBuilder b;
    const float T = kRoofTop;
    switch (kind) {
      // Ridge caps stop just short of the cell's sides, where the gables are.
      case 0: b.bar({0, T - 0.005f, -0.497f}, {0, T - 0.005f, 0.497f}, 0.07f, 0.04f); break;
      // Hip and valley caps stop short of the corners, where the caps of the
      // neighbouring roofs meet theirs.
      case 2: {
        vec3 lo{0.5f, kRoofLip, -0.5f}, hi{-0.5f, T, 0.5f}, d = glm::normalize(hi - lo);
        b.bar(lo + d * 0.03f, hi - d * 0.03f, 0.05f, 0.03f, {0, 1, 0});
        break;
      }
      case 4: {
        vec3 lo{-0.5f, kRoofLip, -0.5f}, hi{0.5f, T, 0.5f}, d = glm::normalize(hi - lo);
        b.bar(lo + d * 0.03f, hi - d * 0.03f, 0.05f, 0.015f, {0, 1, 0});
        break;
      }
      case 3: b.box({-0.06f, T, -0.06f}, {0.06f, T + 0.02f, 0.06f}, kAllFaces & ~kNegY); break;
      // Inside the cell: two roofs back to back put their caps side by side.
      default: b.bar({-0.497f, T - 0.005f, 0.47f}, {0.497f, T - 0.005f, 0.47f}, 0.05f, 0.035f); break;
    }
    ridge = b.build(base + "_ridge");
  }
  for (int f = 0; f < 4; ++f) {
    MeshBuilder b;
    vec3 c0 = kCorner[f], c1 = kCorner[(f + 1) & 3];
    vec3 mid = (c0 + c1) * 0.5f;
    bool level = std::abs(roofHeight(kind, c0.x, c0.z) - roofHeight(kind, c1.x, c1.z)) < 1e-4f &&
                 std::abs(roofHeight(kind, mid.x, mid.z) - roofHeight(kind, c0.x, c0.z)) < 1e-4f;
    if (level && roofHeight(kind, mid.x, mid.z) < kRoofLip + 1e-3f) {
      gutter(b, f);
    } else {
      roofTrim(b, kind, f);
      if (kind == 0) {
        // A little round vent in the gable.
        vec3 o = glm::normalize(mid);
        mat4 m = glm::translate(mat4(1.0f), mid + o * 0.005f + vec3(0, -0.12f, 0)) *
                 glm::rotate(mat4(1.0f), std::atan2(-o.x, -o.z), vec3(0, 1, 0));
        b.setTransform(m);
        b.discNegZ({0, 0, 0}, 0.06f, 10);
        b.resetTransform();
      }
    }
    r.edges[static_cast<size_t>(f)] = b.build(base + "_edge" + std::to_string(f));
  }
  r.tileAnchor = {0, roofHeight(kind, 0, 0), 0};
  // The ridge cap takes the roof's paint: one mesh, one renderer.
  r.top = mergeTinted({{r.top, Color{1, 1, 1, 1}}, {ridge, Color{0.9f, 0.9f, 0.9f, 1}}}, base + "_top");
  return r;
}

const RoofMeshes& roofMeshes(int kind) {
  static std::once_flag once;
  static std::array<RoofMeshes, 5> all;
  std::call_once(once, [] {
    for (int i = 0; i < 5; ++i) all[static_cast<size_t>(i)] = buildRoof(i);
  });
  return all[static_cast<size_t>(std::clamp(kind, 0, 4))];
}

}  // namespace

// ---------------------------------------------------------------- materials

Color palette::roofTone(Color c) { return {c.r * 0.88f, c.g * 0.86f, c.b * 0.86f, c.a}; }

const Materials& materials() {
  static Materials m = [] {
    Materials r;
    for (size_t i = 0; i < 12; ++i) {
      r.colors[i] = mat("color", palette::kBuilding[i]);
      r.roofColors[i] = mat("roofColor", palette::roofTone(palette::kBuilding[i]));
    }
    r.deck = mat("deck", palette::kDeck);
    r.wood = mat("wood", palette::kWood);
    r.stone = mat("stone", palette::kStone);
    r.metal = mat("metal", palette::kMetal);
    r.glass = mat("glass", palette::kGlass);
    r.railing = mat("railing", palette::kRailing);
    r.box = mat("box", palette::kBox);
    r.smoke = mat("smoke", palette::kSmoke, ShaderKind::Unlit);
    r.debris = mat("debris", palette::kDebris);
    r.beam = mat("beam", palette::kTrim);
    r.water = mat("water", palette::kSea, ShaderKind::Water);
    r.water->secondary = palette::kFoam;
    r.waterSimple = mat("waterSimple", palette::kSea, ShaderKind::WaterSimple);
    r.waterSimple->secondary = palette::kFoam;
    for (size_t i = 0; i < 4; ++i) {
      const auto& s = palette::kSkies[i];
      r.skies[i] = mat(s.name, s.zenith, ShaderKind::Sky);
      r.skies[i]->name = std::string("sky_") + s.name;
      r.skies[i]->secondary = s.horizon;
    }
    r.sky = r.skies[0];
    r.trim = mat("trim", palette::kTrim);
    r.gable = mat("gable", palette::kGable);
    r.foliage = mat("foliage", palette::kFoliage);
    r.flowers = mat("flowers", palette::kFlowers);
    r.glow = mat("glow", palette::kGlow, ShaderKind::Unlit);
    r.shutter = mat("shutter", palette::kShutter);
    r.brick = mat("brick", palette::kBrick);
    r.shadow = mat("shadow", palette::kShadow, ShaderKind::Unlit);
    r.awning = mat("awning", palette::kAwning);
    r.pillar = mat("pillar", palette::kPillar);
    r.vertexColored = mat("vertexColored", Color{1, 1, 1, 1});
    r.vertexColored->castsShadows = false;  // a face's frames, bars, sills and such
    r.terrace = mat("terrace", palette::kTerrace);
    r.window = mat("window", palette::kGlass);
    r.window->emission = palette::kWindowLight;
    r.window->castsShadows = false;
    return r;
  }();
  return m;
}

GameObject& addBox(GameObject& parent, const char* name, vec3 center, vec3 size,
                   const MaterialRef& material) {
  auto& o = parent.engine().createObject(name, &parent);
  o.setLocalPosition(center);
  o.setLocalScale(size);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = unitCube();
  r.material = material;
  return o;
}

// ---------------------------------------------------------------- platform

PlatformVisual platformVisual(GameObject& root) {
  const auto& m = materials();
  PlatformVisual v;
  MeshRef deck = cached("platform_deck", [](MeshBuilder& b) {
    // Eight planks in slightly different shades, so a wide deck reads as boards.
    const float shade[8] = {1.0f, 0.93f, 0.97f, 0.9f, 0.99f, 0.94f, 0.96f, 0.91f};
    for (int i = 0; i < 8; ++i) {
      float x0 = -0.5f + 0.125f * static_cast<float>(i), x1 = x0 + 0.125f;
      b.setTint(shade[i]);
      b.quad({x0, kDeckTop, 0.5f}, {x1, kDeckTop, 0.5f}, {x1, kDeckTop, -0.5f}, {x0, kDeckTop, -0.5f});
    }
  });
  // Three boards of the pontoon's side going down into the sea, and a kerb. The
  // kerbs of faces 1 and 3 sit a hair higher, so two kerbs meeting at a corner
  // never share their top.
  auto sideMesh = [](float kerb) {
    return [kerb](MeshBuilder& b) {
      const float ys[4] = {-0.4f, -0.1f, 0.2f, kDeckTop};
      for (int i = 0; i < 3; ++i) {
        b.setTint(i == 1 ? 1.0f : 0.88f);
        b.box({-0.5f, ys[i], -0.52f}, {0.5f, ys[i + 1], -0.46f}, kNegZ | kPosZ);
      }
      b.setTint(0.75f);
      b.box({-0.5f, kDeckTop, -0.53f}, {0.5f, kDeckTop + kerb, -0.44f}, kNegZ | kPosY | kPosZ);
    };
  };
  const MeshRef sides[2] = {cached("platform_side", sideMesh(0.03f)), cached("platform_side_raised", sideMesh(0.036f))};
  MeshRef pillar = cached("platform_pillar", [](MeshBuilder& b) {
    b.cylinder({0, -0.8f, 0}, 0.075f, 0.075f, 0.8f + kDeckTop + 0.04f, 10, false, false);
    b.cylinder({0, kDeckTop + 0.04f, 0}, 0.075f, 0.05f, 0.03f, 10, false, true);
  });
  v.floor = &part(root, "floor", deck, m.deck);
  for (int i = 0; i < 4; ++i) {
    auto si = static_cast<size_t>(i);
    v.walls[si] = &part(root, ("side" + std::to_string(i)).c_str(), sides[i & 1], m.wood, vec3(0.0f), faceYaw(i));
    v.pillars[si] = &part(root, ("pillar" + std::to_string(i)).c_str(), pillar, m.pillar, kCorner[i]);
  }
  return v;
}

// ---------------------------------------------------------------- block

BlockVisual blockVisual(GameObject& root) {
  const auto& m = materials();
  BlockVisual v;
  MeshRef floor = cached("block_floor", [](MeshBuilder& b) {
    // A terrace of clay tiles, in a faint shade along the beams that rim it. The
    // tiles and the rims differ only a little: a street of roofless blocks must
    // not read as a checkerboard. One square: the renderer shades it per pixel.
    b.quad({-0.5f, kFloorTop, 0.5f}, {0.5f, kFloorTop, 0.5f}, {0.5f, kFloorTop, -0.5f}, {-0.5f, kFloorTop, -0.5f});
    b.shadeTop({0.86f, kShadeReach, 0.97f});
  });
  MeshRef beam = cached("block_beam", [](MeshBuilder& b) {
    b.box({-kIn, kWallTop, -0.5f}, {kIn, 0.5f, -kIn}, kNegZ | kPosZ | kPosY | kNegY);
  });
  MeshRef post = cached("block_post", [](MeshBuilder& b) {
    b.box({-0.5f, -0.5f, -0.5f}, {-kIn, 0.5f, -kIn}, kAllFaces & ~kNegY);
    b.shade([](vec3 p, vec3) { return contact(p.y + 0.5f, 0.7f, 0.5f); });
  });
  v.floor = &part(root, "Floor", floor, m.terrace);
  for (int i = 0; i < 4; ++i) {
    auto si = static_cast<size_t>(i);
    v.pillarsH[si] = &part(root, ("beam" + std::to_string(i)).c_str(), beam, m.beam, vec3(0.0f), faceYaw(i));
    v.pillarsV[si] = &part(root, ("post" + std::to_string(i)).c_str(), post, m.beam, vec3(0.0f), faceYaw(i));
    auto& a = root.engine().createObject(("wallAnchor" + std::to_string(i)).c_str(), &root);
    a.setLocalRotation(yawRotation(faceYaw(i)));
    v.wallsT[si] = &a;
  }
  return v;
}

std::vector<MeshRenderer*> faceVisual(GameObject& root, int k) { return hangFace(root, faceMeshes(k)); }

std::vector<MeshRenderer*> specialFaceVisual(GameObject& root, int s) { return hangFace(root, specialMeshes(s)); }

void supportVisual(GameObject& root, int kind) {
  const auto& m = materials();
  MeshRef mesh = cached(kind == 0 ? "support_top" : "support_column", [kind](MeshBuilder& b) {
    for (int c = 0; c < 4; ++c) {
      b.setTransform(glm::mat4_cast(yawRotation(faceYaw(c))));
      b.box({-0.49f, -0.5f, -0.49f}, {-0.41f, 0.5f, -0.41f}, kNegX | kPosX | kNegZ | kPosZ);
      if (kind == 0) {
        // Knee braces and the frame under the block.
        b.bar({-0.41f, 0.1f, -0.45f}, {-0.05f, 0.46f, -0.45f}, 0.05f, 0.05f, {0, 0, -1});
        b.bar({0.41f, 0.1f, -0.45f}, {0.05f, 0.46f, -0.45f}, 0.05f, 0.05f, {0, 0, -1});
        b.box({-0.41f, 0.42f, -0.49f}, {0.41f, 0.5f, -0.41f}, kNegZ | kPosZ | kNegY);
      } else {
        b.box({-0.41f, -0.05f, -0.48f}, {0.41f, 0.02f, -0.42f}, kNegZ | kPosZ | kNegY | kPosY);
      }
    }
    // Under the house the columns stand in its shade, deepest right below it.
    b.resetTransform();
    b.shade([kind](vec3 p, vec3) { return kind == 0 ? contact(0.5f - p.y, 0.55f, 1.0f) : 0.8f; });
  });
  part(root, "support", mesh, m.wood);
}

// ---------------------------------------------------------------- railing

RailingVisual railingVisual(GameObject& root) {
  const auto& m = materials();
  RailingVisual v;
  MeshRef side = cached("railing_side", [](MeshBuilder& b) {
    const float in = 0.42f;
    b.box({-in, -0.2f, -0.5f}, {in, -0.16f, -0.43f}, kAllFaces & ~(kNegX | kPosX));
    b.box({-in, -0.47f, -0.485f}, {in, -0.44f, -0.455f}, kAllFaces & ~(kNegX | kPosX));
    for (int i = 0; i < 7; ++i) {
      float x = -in + 2.0f * in * (static_cast<float>(i) + 0.5f) / 7.0f;
      b.box({x - 0.014f, -0.44f, -0.482f}, {x + 0.014f, -0.2f, -0.458f}, kAllFaces & ~(kNegY | kPosY));
    }
  });
  MeshRef post = cached("railing_post", [](MeshBuilder& b) {
    b.box({-0.5f, -0.5f, -0.5f}, {-0.42f, -0.14f, -0.42f}, kAllFaces & ~(kNegY | kPosY));
    b.bevelBox({-0.505f, -0.14f, -0.505f}, {-0.415f, -0.1f, -0.415f}, 0.012f);
  });
  for (int i = 0; i < 4; ++i) {
    auto si = static_cast<size_t>(i);
    v.walls[si] = &part(root, ("side" + std::to_string(i)).c_str(), side, m.railing, vec3(0.0f), faceYaw(i));
    v.pillars[si] = &part(root, ("post" + std::to_string(i)).c_str(), post, m.railing, vec3(0.0f), faceYaw(i));
  }
  return v;
}

// ---------------------------------------------------------------- ornaments

std::vector<GameObject*> ornamentVisual(GameObject& root, int k) {
  const auto& m = materials();
  std::vector<GameObject*> painted;
  switch (std::clamp(k, 0, 3)) {
    case 0: {  // a tree in a planter
      painted.push_back(&part(root, "planter", cached("tree_planter", [](MeshBuilder& b) {
        b.bevelBox({-0.2f, -0.5f, -0.2f}, {0.2f, -0.3f, 0.2f}, 0.02f);
      }), m.colors[0]));
      part(root, "soil", cached("tree_soil", [](MeshBuilder& b) {
        b.box({-0.17f, -0.3f, -0.17f}, {0.17f, -0.295f, 0.17f}, kPosY);
      }), m.wood);
      part(root, "trunk", cached("tree_trunk", [](MeshBuilder& b) {
        b.cylinder({0, -0.3f, 0}, 0.04f, 0.03f, 0.4f, 7, false, false);
      }), m.wood);
      part(root, "crown", cached("tree_crown", [](MeshBuilder& b) {
        b.ball({0, 0.16f, 0}, {0.22f, 0.2f, 0.22f});
        b.setTint(0.9f);
        b.ball({0.09f, 0.02f, 0.06f}, vec3(0.15f));
        b.ball({-0.1f, 0.05f, -0.05f}, vec3(0.14f));
        b.setTint(1.08f);
        b.ball({-0.02f, 0.3f, 0.03f}, vec3(0.13f));
      }), m.foliage);
      break;
    }
    case 1: {  // a harbour lamp
      painted.push_back(&part(root, "pole", cached("lamp_pole", [](MeshBuilder& b) {
        b.cylinder({0, -0.42f, 0}, 0.025f, 0.02f, 0.72f, 8, false, false);
        b.bar({0, 0.24f, 0}, {0.14f, 0.24f, 0}, 0.02f, 0.02f);
        b.box({0.125f, 0.13f, -0.01f}, {0.145f, 0.25f, 0.01f});
      }), m.colors[0]));
      part(root, "base", cached("lamp_base", [](MeshBuilder& b) {
        b.cylinder({0, -0.5f, 0}, 0.07f, 0.05f, 0.08f, 8, false, true);
      }), m.metal);
      part(root, "lantern", cached("lamp_glow", [](MeshBuilder& b) {
        b.box({0.09f, 0.0f, -0.045f}, {0.18f, 0.12f, 0.045f});
      }), m.glow);
      part(root, "cap", cached("lamp_cap", [](MeshBuilder& b) {
        b.cone({0.135f, 0.12f, 0}, 0.08f, 0.06f, 4);
        b.box({0.085f, -0.02f, -0.05f}, {0.185f, 0.0f, 0.05f});
      }), m.metal);
      break;
    }
    case 2: {  // a bench, its seat toward +Z: the side the camera sees at the start
      painted.push_back(&part(root, "seat", cached("bench_seat", [](MeshBuilder& b) {
        for (int i = 0; i < 3; ++i) {
          float z1 = 0.14f - 0.07f * static_cast<float>(i);
          b.box({-0.32f, -0.3f, z1 - 0.055f}, {0.32f, -0.28f, z1});
        }
        for (int i = 0; i < 2; ++i) {
          float y0 = -0.22f + 0.08f * static_cast<float>(i);
          b.box({-0.32f, y0, -0.11f}, {0.32f, y0 + 0.055f, -0.09f});
        }
      }), m.colors[0]));
      part(root, "frame", cached("bench_frame", [](MeshBuilder& b) {
        for (float x : {-0.27f, 0.27f}) {
          b.box({x - 0.015f, -0.5f, 0.1f}, {x + 0.015f, -0.3f, 0.13f});
          b.box({x - 0.015f, -0.5f, -0.12f}, {x + 0.015f, -0.06f, -0.09f});
          b.box({x - 0.015f, -0.32f, -0.12f}, {x + 0.015f, -0.3f, 0.14f});
        }
      }), m.metal);
      part(root, "pot", cached("bench_pot", [](MeshBuilder& b) {
        b.cylinder({0.4f, -0.5f, 0.0f}, 0.05f, 0.065f, 0.1f, 8);
      }), m.brick);
      part(root, "flowers", cached("bench_flowers", [](MeshBuilder& b) {
        b.ball({0.4f, -0.37f, 0.0f}, vec3(0.06f));
      }), m.flowers);
      break;
    }
    default: {  // a fountain
      painted.push_back(&part(root, "basin", cached("fountain_basin", [](MeshBuilder& b) {
        const int seg = 12;
        const float ro = 0.4f, ri = 0.33f, y0 = -0.5f, y1 = -0.34f;
        for (int i = 0; i < seg; ++i) {
          float a0 = 2.0f * kPi * static_cast<float>(i) / seg, a1 = 2.0f * kPi * static_cast<float>(i + 1) / seg;
          vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
          vec3 o0 = d0 * ro, o1 = d1 * ro, i0 = d0 * ri, i1 = d1 * ri;
          auto Y = [](vec3 v, float y) { return vec3(v.x, y, v.z); };
          vec3 out = d0 + d1;
          b.polygonFacing(std::vector<vec3>{Y(o0, y0), Y(o1, y0), Y(o1, y1), Y(o0, y1)}.data(), 4, out);
          b.polygonFacing(std::vector<vec3>{Y(i0, y1), Y(i1, y1), Y(o1, y1), Y(o0, y1)}.data(), 4, {0, 1, 0});
          b.polygonFacing(std::vector<vec3>{Y(i0, -0.4f), Y(i1, -0.4f), Y(i1, y1), Y(i0, y1)}.data(), 4, -out);
        }
      }), m.colors[0]));
      part(root, "water", cached("fountain_water", [](MeshBuilder& b) {
        b.cylinder({0, -0.41f, 0}, 0.33f, 0.33f, 0.01f, 12, false, true);
      }), m.glass);
      part(root, "column", cached("fountain_column", [](MeshBuilder& b) {
        b.cylinder({0, -0.4f, 0}, 0.06f, 0.045f, 0.32f, 8, false, false);
        b.cylinder({0, -0.08f, 0}, 0.05f, 0.15f, 0.06f, 10, true, true);
        b.cylinder({0, -0.02f, 0}, 0.03f, 0.02f, 0.1f, 6, false, true);
      }), m.stone);
      part(root, "spray", cached("fountain_spray", [](MeshBuilder& b) {
        b.cone({0, 0.08f, 0}, 0.05f, 0.12f, 6);
        b.ball({0, -0.01f, 0}, {0.12f, 0.025f, 0.12f});
      }), m.glass);
      break;
    }
  }
  return painted;
}

// ---------------------------------------------------------------- roofs

RoofVisual roofVisual(GameObject& root, int kind) {
  const auto& m = materials();
  const RoofMeshes& r = roofMeshes(kind);
  RoofVisual v;
  v.allParts.push_back(&part(root, "roof", r.top, m.colors[0]));
  part(root, "gables", r.sides, m.gable);
  for (int i = 0; i < 4; ++i) {
    auto& e = part(root, ("Edge" + std::to_string(i)).c_str(), r.edges[static_cast<size_t>(i)], m.trim);
    e.setActive(false);
    v.edges[static_cast<size_t>(i)] = &e;
  }
  auto& p = root.engine().createObject("pointRoof", &root);
  p.setLocalPosition(r.tileAnchor);
  v.pointRoof = &p;
  return v;
}

std::vector<GameObject*> tileVisual(GameObject& root, int k) {
  const auto& m = materials();
  // Tiles sit on the single-slope roof, whose top falls toward -Z through the
  // anchor. The part that takes the roof colour comes first.
  const float slope = kRoofTop - kRoofLip;
  auto roofY = [slope](float z) { return slope * z; };
  std::vector<GameObject*> painted;
  switch (std::clamp(k, 0, 4)) {
    case 0: break;  // no special: a plain roof
    case 1: {       // chimney
      painted.push_back(&part(root, "cap", cached("tile_chimney_cap", [](MeshBuilder& b) {
        b.box({-0.1f, 0.33f, 0.1f}, {0.1f, 0.36f, 0.3f});
      }), m.colors[0]));
      part(root, "chimney", cached("tile_chimney", [roofY](MeshBuilder& b) {
        b.box({-0.08f, roofY(0.12f) - 0.08f, 0.12f}, {0.08f, 0.33f, 0.28f}, kAllFaces & ~kNegY);
      }), m.brick);
      break;
    }
    case 2: {  // dormer window
      painted.push_back(&part(root, "dormerRoof", cached("tile_dormer_roof", [](MeshBuilder& b) {
        b.prismZ({-0.18f, 0.12f, -0.2f}, {0.18f, 0.26f, 0.18f}, 0.0f);
      }), m.colors[0]));
      part(root, "dormer", cached("tile_dormer", [roofY](MeshBuilder& b) {
        const float zf = -0.16f, zb = 0.16f, top = 0.12f;
        b.box({-0.14f, roofY(zf) - 0.02f, zf}, {0.14f, top, zb}, kNegZ | kNegX | kPosX);
      }), m.gable);
      part(root, "dormerGlass", cached("tile_dormer_glass", [roofY](MeshBuilder& b) {
        b.quad({0.08f, roofY(-0.16f) + 0.04f, -0.165f}, {-0.08f, roofY(-0.16f) + 0.04f, -0.165f},
               {-0.08f, 0.1f, -0.165f}, {0.08f, 0.1f, -0.165f});
      }), m.window);
      break;
    }
    case 3: {  // lantern turret
      painted.push_back(&part(root, "turretRoof", cached("tile_turret_roof", [](MeshBuilder& b) {
        b.cone({0, 0.24f, 0}, 0.19f, 0.16f, 4);
      }), m.colors[0]));
      part(root, "turret", cached("tile_turret", [roofY](MeshBuilder& b) {
        b.box({-0.12f, roofY(-0.12f) - 0.02f, -0.12f}, {0.12f, 0.1f, 0.12f}, kAllFaces & ~kNegY);
        for (int c = 0; c < 4; ++c) {
          b.setTransform(glm::mat4_cast(yawRotation(faceYaw(c))));
          b.box({-0.12f, 0.1f, -0.12f}, {-0.08f, 0.24f, -0.08f}, kAllFaces & ~kNegY);
        }
      }), m.trim);
      part(root, "turretLight", cached("tile_turret_glow", [](MeshBuilder& b) {
        b.box({-0.085f, 0.1f, -0.085f}, {0.085f, 0.24f, 0.085f}, kAllFaces & ~(kNegY | kPosY));
      }), m.glow);
      break;
    }
    default: {  // flag on a pole
      painted.push_back(&part(root, "flag", cached("tile_flag", [](MeshBuilder& b) {
        b.box({0.01f, 0.3f, -0.004f}, {0.22f, 0.44f, 0.004f});
      }), m.colors[0]));
      part(root, "pole", cached("tile_pole", [roofY](MeshBuilder& b) {
        b.cylinder({0, roofY(0.0f) - 0.03f, 0}, 0.012f, 0.01f, 0.5f, 6, false, true);
        b.ball({0, 0.48f, 0}, vec3(0.02f));
      }), m.metal);
      break;
    }
  }
  return painted;
}

// ---------------------------------------------------------------- effects and water

void constructionBoxVisual(GameObject& root) {
  const auto& m = materials();
  part(root, "crate", cached("construction_box", [](MeshBuilder& b) {
    const float h = 0.42f, f = 0.05f;
    b.setTint(0.95f);
    b.box({-h + f, -h + f, -h + f}, {h - f, h - f, h - f});
    // A darker frame on every edge of the crate.
    b.setTint(0.7f);
    for (int sy : {-1, 1})
      for (int sz : {-1, 1}) b.box({-h, sy * h - (sy > 0 ? f : 0), sz * h - (sz > 0 ? f : 0)}, {h, sy * h + (sy < 0 ? f : 0), sz * h + (sz < 0 ? f : 0)});
    for (int sx : {-1, 1})
      for (int sz : {-1, 1}) b.box({sx * h - (sx > 0 ? f : 0), -h + f, sz * h - (sz > 0 ? f : 0)}, {sx * h + (sx < 0 ? f : 0), h - f, sz * h + (sz < 0 ? f : 0)});
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) b.box({sx * h - (sx > 0 ? f : 0), sy * h - (sy > 0 ? f : 0), -h + f}, {sx * h + (sx < 0 ? f : 0), sy * h + (sy < 0 ? f : 0), h - f});
    // Diagonal braces on the sides.
    for (int i = 0; i < 4; ++i) {
      b.setTransform(glm::mat4_cast(yawRotation(faceYaw(i))));
      b.bar({-h + f, -h + f, -h - 0.005f}, {h - f, h - f, -h - 0.005f}, 0.06f, 0.02f, {0, 0, -1});
    }
  }), m.box);
}

void smokeVisual(GameObject& root) {
  part(root, "puffs", cached("smoke_puffs", [](MeshBuilder& b) {
    b.ball({0.0f, 0.1f, 0.0f}, vec3(0.32f));
    b.ball({0.28f, -0.05f, 0.1f}, vec3(0.22f));
    b.ball({-0.25f, 0.0f, -0.12f}, vec3(0.24f));
    b.ball({0.05f, 0.35f, -0.15f}, vec3(0.2f));
    b.ball({-0.1f, -0.2f, 0.25f}, vec3(0.18f));
  }), materials().smoke);
}

void debrisVisual(GameObject& root) {
  part(root, "chunks", cached("debris_chunks", [](MeshBuilder& b) {
    const vec3 at[7] = {{0.2f, -0.3f, 0.1f}, {-0.25f, -0.35f, -0.05f}, {0.05f, -0.2f, -0.28f},
                        {-0.1f, -0.1f, 0.25f}, {0.3f, 0.0f, -0.2f}, {-0.3f, 0.05f, 0.2f},
                        {0.0f, 0.1f, 0.0f}};
    for (int i = 0; i < 7; ++i) {
      float s = 0.06f + 0.015f * static_cast<float>(i % 3);
      b.setTransform(glm::translate(mat4(1.0f), at[i]) *
                     glm::rotate(mat4(1.0f), 0.7f * static_cast<float>(i), glm::normalize(vec3(1, 2, 0.5f))));
      b.setTint(0.8f + 0.05f * static_cast<float>(i % 4));
      b.bevelBox(vec3(-s), vec3(s), 0.015f);
    }
  }), materials().debris);
}

void waterVisual(GameObject& root, bool full) {
  const auto& m = materials();
  // One flat sheet centred on the middle of the town: its swell and waves are
  // drawn for each pixel. The simple one is smaller, as it drifts round.
  const float size = full ? 240.0f : 120.0f;
  MeshRef mesh = cached(full ? "water_full" : "water_simple", [size](MeshBuilder& b) {
    const float c = 19.5f, h = size * 0.5f;
    b.quad({c - h, kSeaLevel, c + h}, {c + h, kSeaLevel, c + h}, {c + h, kSeaLevel, c - h}, {c - h, kSeaLevel, c - h});
  });
  part(root, "water", mesh, full ? m.water : m.waterSimple);
}

std::vector<GameObject*> fireworksVisual(GameObject& root) {
  // Four bursts over the middle of the town, one per bang of the closing.
  const vec4 tints[4] = {{1.0f, 0.85f, 0.3f, 1}, {0.95f, 0.35f, 0.4f, 1}, {0.4f, 0.8f, 1.0f, 1},
                         {0.6f, 1.0f, 0.5f, 1}};
  const vec3 at[4] = {{-2.5f, 0.5f, 1.0f}, {2.5f, 1.5f, -1.0f}, {0.0f, 2.0f, 1.5f}, {1.0f, 1.0f, -2.0f}};
  std::vector<GameObject*> bursts;
  for (int k = 0; k < 4; ++k) {
    const vec4 tint = tints[k];
    MeshRef mesh = cached("fireworks_burst" + std::to_string(k), [tint](MeshBuilder& b) {
      b.setTint(tint);
      // Two rings of sparks, tilted apart, round a bright heart.
      for (int i = 0; i < 14; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 14.0f;
        const float tilt = i % 2 ? 0.6f : -0.4f;
        const vec3 d(std::cos(a), std::sin(a) * std::cos(tilt), std::sin(a) * std::sin(tilt));
        b.ball(d * 1.2f, vec3(0.13f));
        b.ball(d * 0.7f, vec3(0.09f));
      }
      b.ball(vec3(0.0f), vec3(0.2f));
    });
    GameObject& burst = part(root, ("burst" + std::to_string(k)).c_str(), mesh,
                             materials().vertexColored, at[k]);
    burst.setLocalScale(vec3(0.0f));
    bursts.push_back(&burst);
  }
  return bursts;
}

}  // namespace qh::content
