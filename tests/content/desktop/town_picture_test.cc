// An offscreen picture of a small harbour built from every model: written to the
// build folder for people to look at, and checked pixel by pixel that each piece
// shows where it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/models.hpp"
#include "render/gl_fixture.hpp"
#include "support/engine_harness.hpp"

namespace qh::test {
namespace {

constexpr float kYaw = 325.0f, kPitch = 35.0f;

Camera& townCamera(Engine& e, vec3 target, float size) {
  auto& o = e.createObject("Camera");
  quat rot = yawRotation(kYaw) * glm::angleAxis(glm::radians(kPitch), vec3(1, 0, 0));
  o.setLocalRotation(rot);
  o.setLocalPosition(target - (rot * vec3(0, 0, 1)) * 30.0f);
  auto& cam = o.addComponent<Camera>();
  cam.orthographicSize = size;
  cam.nearClip = 0.1f;
  cam.farClip = 200.0f;
  e.setMainCamera(&cam);
  return cam;
}

// Composes pieces the way the game leaves them once built: walls only on open
// faces, beams and posts where walls are, roofs in the shapes their neighbours give.
struct Town {
  Engine& e;
  GameObject& root;
  std::vector<GameObject*> pieces;  // everything but the deck, to look for one by one
  explicit Town(Engine& eng) : e(eng), root(eng.createObject("Town")) {}

  GameObject& at(const char* name, vec3 p, float yaw = 0.0f) {
    auto& o = e.createObject(name, &root);
    o.setLocalPosition(p);
    o.setLocalRotation(yawRotation(yaw));
    if (std::string(name) != "platform") pieces.push_back(&o);
    return o;
  }

  // Platforms over a rectangle of cells, faces and pillars on the outline.
  void deck(int x0, int z0, int x1, int z1) {
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) {
        auto v = content::platformVisual(at("platform", {x, 0, z}));
        const bool open[4] = {z == z0, x == x1, z == z1, x == x0};
        for (int i = 0; i < 4; ++i) v.walls[static_cast<size_t>(i)]->setActive(open[i]);
        for (int c = 0; c < 4; ++c) {
          bool a = open[(c + 3) & 3], b = open[c];
          v.pillars[static_cast<size_t>(c)]->setActive(a && b);
        }
      }
  }

  // A block with wall model k on the faces that are open, painted colour `color`.
  GameObject& block(int x, int y, int z, int k, int color, std::array<bool, 4> open,
                    bool covered, int special = -1, int specialFace = 0) {
    auto& o = at("block", {x, y, z});
    auto v = content::blockVisual(o);
    v.floor->setActive(!covered);
    for (int i = 0; i < 4; ++i) {
      auto si = static_cast<size_t>(i);
      v.pillarsH[si]->setActive(open[si]);
      v.pillarsV[si]->setActive(open[si] || open[(si + 3) & 3]);
      if (!open[si]) continue;
      auto& face = e.createObject("wall", v.wallsT[si]);
      auto painted = special >= 0 && specialFace == i ? content::specialFaceVisual(face, special)
                                                      : content::faceVisual(face, k);
      for (auto* r : painted) r->material = content::materials().colors[static_cast<size_t>(color)];
    }
    return o;
  }

  std::vector<std::pair<vec3, int>> roofPaint;
  void roof(int x, int y, int z, int kind, float yaw, int color, std::array<int, 4> edges,
            int tile = -1) {
    auto& o = at("roof", {x, y, z});
    if (tile < 0) roofPaint.push_back({vec3(x, y, z), color});
    auto& model = e.createObject("model", &o);
    model.setLocalRotation(yawRotation(yaw));
    auto v = content::roofVisual(model, kind);
    for (auto* p : v.allParts)
      p->getComponent<MeshRenderer>()->material = content::materials().colors[static_cast<size_t>(color)];
    for (int i : edges)
      if (i >= 0) v.edges[static_cast<size_t>(i)]->setActive(true);
    if (tile >= 0) {
      auto& t = e.createObject("tile", v.pointRoof);
      for (auto* p : content::tileVisual(t, tile))
        p->getComponent<MeshRenderer>()->material = content::materials().colors[static_cast<size_t>(color)];
    }
  }

  GameObject& railing(int x, int y, int z, std::array<bool, 4> open) {
    auto& o = at("railing", {x, y, z});
    auto v = content::railingVisual(o);
    for (int i = 0; i < 4; ++i) v.walls[static_cast<size_t>(i)]->setActive(open[static_cast<size_t>(i)]);
    for (int c = 0; c < 4; ++c)
      v.pillars[static_cast<size_t>(c)]->setActive(open[static_cast<size_t>(c)] || open[static_cast<size_t>((c + 3) & 3)]);
    return o;
  }

  GameObject& ornament(int x, int z, int k, int color) {
    auto& o = at("ornament", {x, 1, z});
    for (auto* p : content::ornamentVisual(o, k))
      p->getComponent<MeshRenderer>()->material = content::materials().colors[static_cast<size_t>(color)];
    return o;
  }
};

// The same paint under the key light or in shade: wherever the paint's channels
// clearly differ, the pixel's channels are in the same order.
bool samePaint(Rgb px, Color paint) {
  const float p[3] = {paint.r, paint.g, paint.b};
  const int q[3] = {px.r, px.g, px.b};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (p[i] - p[j] > 0.12f && q[i] <= q[j]) return false;
  return true;
}

TEST(TownPicture, EveryModelShowsInASampleHarbour) {
  QH_REQUIRE_GL();
  EngineHarness h(1280, 800);
  Engine& e = h.engine;
  townCamera(e, {4.0f, 1.0f, 4.0f}, 5.2f);
  auto& light = e.createObject("Light");
  light.setRotation(yawRotation(150.0f) * glm::angleAxis(glm::radians(50.0f), vec3(1, 0, 0)));
  light.addComponent<Light>();
  e.renderSettings.skybox = content::materials().sky;
  content::waterVisual(e.createObject("water"), true);

  Town t(e);
  t.deck(0, 0, 8, 7);
  // A row of three houses under a joined roof: end, middle, end.
  t.block(1, 1, 1, 0, 1, {true, false, true, true}, true, 0, 0);
  t.block(2, 1, 1, 6, 2, {true, false, true, false}, true);
  t.block(3, 1, 1, 7, 3, {true, true, true, false}, true);
  t.roof(1, 2, 1, 1, 90, 10, {1, 3});  // single slope turned away from its neighbour
  t.roof(2, 2, 1, 3, 0, 10, {});
  t.roof(3, 2, 1, 1, 270, 10, {1, 3}, 1);
  // A two-storey house with a double-slope roof.
  t.block(6, 1, 1, 3, 0, {true, true, true, true}, true);
  t.block(6, 2, 1, 8, 4, {true, true, true, true}, true, 1, 0);
  t.roof(6, 3, 1, 0, 0, 1, {0, 2});
  // A 2 x 2 house: four corner roofs meet at the top.
  t.block(1, 1, 4, 1, 6, {true, false, false, true}, true);
  t.block(2, 1, 4, 9, 7, {true, true, false, false}, true, 3, 0);
  t.block(1, 1, 5, 2, 8, {false, false, true, true}, true);
  t.pieces.pop_back();  // its walls face away from the camera
  t.block(2, 1, 5, 10, 9, {false, true, true, false}, true);
  t.roof(1, 2, 4, 2, 90, 3, {});
  t.roof(2, 2, 4, 2, 0, 3, {});
  t.roof(1, 2, 5, 2, 180, 3, {});
  t.roof(2, 2, 5, 2, 270, 3, {});
  // A tower with a single slope and a dormer, and an inner corner beside it.
  t.block(5, 1, 4, 4, 5, {true, true, true, true}, true, 4, 0);
  t.block(5, 2, 4, 11, 11, {true, true, true, true}, true, 2, 3);
  t.roof(5, 3, 4, 1, 0, 2, {1, 3}, 2);
  t.block(7, 1, 4, 5, 0, {true, true, true, true}, true);
  t.roof(7, 2, 4, 4, 0, 7, {});
  // A terrace with a railing.
  t.block(4, 1, 6, 0, 11, {true, true, true, true}, true);
  t.railing(4, 2, 6, {true, true, true, true});
  // Ornaments on the quay.
  t.ornament(0, 2, 0, 4);
  t.ornament(4, 3, 1, 10);
  t.ornament(7, 6, 2, 1);
  t.ornament(1, 7, 3, 3);
  h.runFrames(2);

  Picture pic = renderPicture(e);
  ASSERT_EQ(pic.rgba.size(), static_cast<size_t>(pic.width * pic.height * 4));
  std::string err;
  const std::string path = std::string(QH_BINARY_DIR) + "/content_sample_town.png";
  EXPECT_TRUE(render::writePng(path, pic.width, pic.height, pic.rgba, &err)) << err;

  // The harbour is on the deck, not floating off the picture: the centre is built.
  EXPECT_FALSE(bluish(pic.at(pic.width / 2, pic.height / 2)));

  // Each piece shows: taking it away changes the picture around where it stands
  // (pieces whose walls all face away are left out when they are composed).
  Camera* cam = e.mainCamera();
  for (GameObject* piece : t.pieces) {
    vec2 c = cam->worldToScreenPoint(piece->position());
    piece->setActive(false);
    Picture without = renderPicture(e);
    piece->setActive(true);
    int x0 = static_cast<int>(c.x) - 60, y0 = static_cast<int>(c.y) - 60;
    long changed = 0;
    for (int y = y0; y < y0 + 120; ++y)
      for (int x = x0; x < x0 + 120; ++x) {
        Rgb a = pic.at(x, y), b = without.at(x, y);
        changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
      }
    EXPECT_GT(changed, 150) << piece->name() << " at " << piece->position().x << ", " << piece->position().y
                            << ", " << piece->position().z << " does not show";
  }

  // Roofs show their paint on top.
  for (const auto& [cell, paint] : t.roofPaint) {
    vec2 c = cam->worldToScreenPoint(cell + vec3(0, -0.05f, 0));
    Rgb px = pic.at(c);
    EXPECT_TRUE(samePaint(px, content::materials().colors[static_cast<size_t>(paint)]->color))
        << "roof at " << cell.x << ", " << cell.y << ", " << cell.z << " shows " << px.r << " " << px.g << " " << px.b;
  }
}

}  // namespace
}  // namespace qh::test
