// The templates' looks: every part the game's components point at is there,
// distinct and in its place; edges start hidden; the meshes are sound; and
// neighbouring pieces, put together the way the game leaves them, never lay two
// faces on one another.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "content/mesh_checks.hpp"
#include "content/models.hpp"
#include "engine/engine.hpp"

namespace qh::test {
namespace {

using namespace qh::content;

// What one template hands back: named parts and whether each must start shown.
struct Parts {
  std::vector<std::pair<std::string, GameObject*>> objects;  // must be set and distinct
  std::vector<GameObject*> hidden;                            // must start hidden
  std::vector<MeshRenderer*> painted;                         // take the paint
};

template <size_t N>
void addAll(Parts& p, const char* what, const std::array<GameObject*, N>& a) {
  for (size_t i = 0; i < N; ++i) p.objects.push_back({std::string(what) + std::to_string(i), a[i]});
}

// One template and how to build it. build creates the visual under the given root and returns what
// the test should look at; a template with nothing to hand back returns empty Parts and gets only
// the checks on its renderers.
struct TemplateCase {
  std::string name;
  std::function<Parts(GameObject&)> build;
  size_t minPainted;  // parts that take the colour (0: none expected)
};

// Collects the cases without building anything: the lambdas run later, once a test has an engine
// and a root. That is why the loops capture k and s by value; the loop variables are gone by then.
std::vector<TemplateCase> templates() {
  std::vector<TemplateCase> t;
  t.push_back({"platform", [](GameObject& r) {
                 Parts p;
                 auto v = platformVisual(r);
                 p.objects.push_back({"floor", v.floor});
                 addAll(p, "wall", v.walls);
                 addAll(p, "pillar", v.pillars);
                 return p;
               }, 0});
  t.push_back({"block", [](GameObject& r) {
                 Parts p;
                 auto v = blockVisual(r);
                 p.objects.push_back({"Floor", v.floor});
                 addAll(p, "pillarH", v.pillarsH);
                 addAll(p, "pillarV", v.pillarsV);
                 addAll(p, "wallT", v.wallsT);
                 return p;
               }, 0});
  for (int k = 0; k < 12; ++k)
    t.push_back({"face" + std::to_string(k), [k](GameObject& r) {
                   Parts p;
                   p.painted = faceVisual(r, k);
                   return p;
                 }, 1});
  for (int s = 0; s < 5; ++s)
    t.push_back({"special" + std::to_string(s), [s](GameObject& r) {
                   Parts p;
                   p.painted = specialFaceVisual(r, s);
                   return p;
                 }, 1});
  for (int k = 0; k < 2; ++k)
    t.push_back({"support" + std::to_string(k), [k](GameObject& r) {
                   supportVisual(r, k);
                   return Parts{};
                 }, 0});
  t.push_back({"railing", [](GameObject& r) {
                 Parts p;
                 auto v = railingVisual(r);
                 addAll(p, "side", v.walls);
                 addAll(p, "post", v.pillars);
                 return p;
               }, 0});
  for (int k = 0; k < 4; ++k)
    t.push_back({"ornament" + std::to_string(k), [k](GameObject& r) {
                   Parts p;
                   for (auto* o : ornamentVisual(r, k)) {
                     p.objects.push_back({"coloured", o});
                     p.painted.push_back(o->getComponent<MeshRenderer>());
                   }
                   return p;
                 }, 1});
  for (int k = 0; k < 5; ++k)
    t.push_back({"roof" + std::to_string(k), [k](GameObject& r) {
                   Parts p;
                   auto v = roofVisual(r, k);
                   p.objects.push_back({"pointRoof", v.pointRoof});
                   addAll(p, "Edge", v.edges);
                   for (auto* e : v.edges) p.hidden.push_back(e);
                   // Everything in objects has to be distinct, so a coloured part that is also the
                   // pointRoof or one of the edges fails the test as handed back twice.
                   for (auto* o : v.allParts) {
                     p.objects.push_back({"coloured", o});
                     p.painted.push_back(o->getComponent<MeshRenderer>());
                   }
                   return p;
                 }, 1});
  for (int k = 0; k < 5; ++k)
    t.push_back({"tile" + std::to_string(k), [k](GameObject& r) {
                   Parts p;
                   for (auto* o : tileVisual(r, k)) {
                     p.objects.push_back({"coloured", o});
                     p.painted.push_back(o->getComponent<MeshRenderer>());
                   }
                   // Tile 0 may have no painted part, and the test also lets it have no renderer;
                   // tiles 1 to 4 need at least one part to paint.
                   return p;
                 }, k == 0 ? 0u : 1u});
  t.push_back({"construction box", [](GameObject& r) { constructionBoxVisual(r); return Parts{}; }, 0});
  t.push_back({"smoke", [](GameObject& r) { smokeVisual(r); return Parts{}; }, 0});
  t.push_back({"debris", [](GameObject& r) { debrisVisual(r); return Parts{}; }, 0});
  t.push_back({"full water", [](GameObject& r) { waterVisual(r, true); return Parts{}; }, 0});
  t.push_back({"simple water", [](GameObject& r) { waterVisual(r, false); return Parts{}; }, 0});
  return t;
}

class Templates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(Templates, HandBackTheirPartsAndSoundMeshes) {
  const auto& c = GetParam();
  Engine e;
  GameObject& root = e.createObject("root");
  Parts p = c.build(root);

  std::set<GameObject*> seen;
  for (auto& [what, o] : p.objects) {
    ASSERT_NE(o, nullptr) << what << " is missing";
    EXPECT_TRUE(seen.insert(o).second) << what << " is handed back twice";
    EXPECT_NE(o, &root) << what << " is the root itself";
    // It lives in this template's tree.
    const GameObject* up = o;
    while (up && up != &root) up = up->parent();
    EXPECT_EQ(up, &root) << what << " is not under the template";
  }
  for (auto* h : p.hidden) EXPECT_FALSE(h->activeSelf()) << "an edge starts shown";
  EXPECT_GE(p.painted.size(), c.minPainted);
  for (auto* r : p.painted) {
    ASSERT_NE(r, nullptr) << "a painted part has no renderer";
    EXPECT_TRUE(r->mesh && r->material);
  }

  // Pieces that paint only one part paint the first renderer they find.
  if (!p.painted.empty()) {
    EXPECT_EQ(root.getComponentInChildren<MeshRenderer>(), p.painted.front())
        << "the first renderer is not one that takes the colour";
  }
  auto renderers = root.getComponentsInChildren<MeshRenderer>();
  if (c.name != "block" && c.name != "tile0") {
    ASSERT_FALSE(renderers.empty()) << "nothing to see";
  }
  for (auto* r : renderers) {
    ASSERT_TRUE(r->mesh) << r->gameObject().name();
    ASSERT_TRUE(r->material) << r->gameObject().name();
    const Mesh& m = *r->mesh;
    EXPECT_EQ(m.normals.size(), m.positions.size());
    EXPECT_TRUE(m.colors.empty() || m.colors.size() == m.positions.size());
    // triangles() quietly drops one or two leftover indices, so an incomplete last triangle has to
    // be caught here.
    EXPECT_EQ(m.indices.size() % 3, 0u);
    // Has to stop the test before triangles() runs, because that looks positions and normals up by
    // index without a range check.
    for (auto i : m.indices) ASSERT_LT(i, m.positions.size());
    for (const auto& t : triangles(m)) {
      vec3 fn = faceNormal(t);
      // A triangle of almost no area has no dependable direction, and normalising a zero vector
      // gives NaN, which would fail the comparison.
      if (glm::length(fn) < 1e-10f) continue;
      EXPECT_GT(glm::dot(glm::normalize(fn), t.n), 0.0f)
          << r->gameObject().name() << " of " << m.name << " has a face wound against its normal";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, Templates, ::testing::ValuesIn(templates()), [](const auto& info) {
  std::string n = info.param.name;
  for (auto& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// World bounds of everything shown under `o`.
std::pair<vec3, vec3> shownBounds(const GameObject& o) {
  std::vector<Tri> tris;
  collectTriangles(o, tris);
  // Inactive objects and what hangs below them add no triangles. If nothing at all is shown, the
  // result stays inside out, with lo at 1e9 and hi at -1e9.
  vec3 lo(1e9f), hi(-1e9f);
  for (const auto& t : tris)
    for (const auto& p : t.p) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  return {lo, hi};
}

// Pieces are placed by the middle of a cell one unit high: a support at y = 1 has to span 0.5 to
// 1.5, and roofs and railings at y = 2 have to start at 1.5. Bounds are measured for one object at
// a time, so pieces may overlap in this scene without disturbing the figures.
TEST(Models, PiecesStackWithoutGaps) {
  Engine e;
  // The deck's top is where a block of level 1 starts, and where ornaments stand.
  GameObject& deck = e.createObject("deck");
  auto pv = platformVisual(deck);
  auto deckTop = shownBounds(*pv.floor);
  EXPECT_NEAR(deckTop.second.y, kDeckTop, 1e-5);
  EXPECT_NEAR(deckTop.first.y, kDeckTop, 1e-5);

  GameObject& block = e.createObject("block");
  block.setLocalPosition({0, 1, 0});
  blockVisual(block);
  auto bb = shownBounds(block);
  EXPECT_NEAR(bb.first.y, kDeckTop, 1e-5) << "a block on a deck floats or sinks";
  EXPECT_NEAR(bb.second.y, 1.5f, 1e-5);

  GameObject& orn = e.createObject("ornament");
  orn.setLocalPosition({0, 1, 0});
  ornamentVisual(orn, 2);
  EXPECT_NEAR(shownBounds(orn).first.y, kDeckTop, 1e-5) << "a bench floats or sinks";

  // A roof starts on its block's top; a railing too.
  for (int k = 0; k < 5; ++k) {
    GameObject& roof = e.createObject("roof");
    roof.setLocalPosition({0, 2, 0});
    roofVisual(roof, k);
    // The edges are still hidden here, so this measures the roof without them.
    EXPECT_NEAR(shownBounds(roof).first.y, 1.5f, 1e-4) << "roof model " << k;
    roof.destroy();
  }
  GameObject& rail = e.createObject("railing");
  rail.setLocalPosition({0, 2, 0});
  railingVisual(rail);
  EXPECT_NEAR(shownBounds(rail).first.y, 1.5f, 1e-5);

  // A support column fills the cells under a block down into the sea.
  for (int k = 0; k < 2; ++k) {
    GameObject& s = e.createObject("support");
    s.setLocalPosition({0, 1, 0});
    supportVisual(s, k);
    auto sb = shownBounds(s);
    // One full cell, so columns stacked one unit apart meet: the next one down, at y = 0, would
    // span -0.5 to 0.5.
    EXPECT_NEAR(sb.first.y, 0.5f, 1e-5);
    EXPECT_NEAR(sb.second.y, 1.5f, 1e-5);
  }
  // The water lies at the sea surface, between the deck's side boards.
  GameObject& w = e.createObject("water");
  waterVisual(w, true);
  auto wb = shownBounds(w);
  EXPECT_NEAR(wb.first.y, kSeaLevel, 1e-5);
  EXPECT_LT(wb.first.x, 0.0f);
  EXPECT_GT(wb.second.x, 39.0f);
  EXPECT_LT(shownBounds(*pv.walls[0]).first.y, kSeaLevel) << "the deck's side does not reach the water";
}

TEST(Models, WallAnchorsTurnTheFaceModelOntoEachSide) {
  Engine e;
  GameObject& block = e.createObject("block");
  auto v = blockVisual(block);
  // The side numbers used from here on: 0 is -z, 1 is +x, 2 is +z and 3 is -x. The masks of open
  // sides in the scenes below follow the same order.
  const vec3 out[4] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    // The face gets no transform of its own, so wherever it ends up is the anchor's doing.
    auto& hang = e.createObject("face", v.wallsT[static_cast<size_t>(i)]);
    faceVisual(hang, 0);
    auto [lo, hi] = shownBounds(hang);
    vec3 centre = (lo + hi) * 0.5f;
    // A face centred on (0.5, 0, 0) scores 0.5 against side 1, 0 against sides 0 and 2, and -0.5
    // against side 3, so 0.4 tells the right side from the rest.
    EXPECT_GT(glm::dot(centre, out[i]), 0.4f) << "face " << i << " hangs on the wrong side";
  }
}

// The game's arrangement of a few neighbouring pieces, built the way the pieces
// leave them: shared walls gone, beams and posts where walls remain.
struct Scene {
  Engine e;
  // Builds one block with walls on its open sides, those without a neighbouring block. covered
  // hides the floor mesh and is passed for blocks with something standing on them. A special of 0
  // or more replaces the ordinary face on side 0 only.
  GameObject& block(vec3 at, int face, std::array<bool, 4> open, bool covered, int special = -1) {
    auto& o = e.createObject("block" + std::to_string(count++));
    o.setLocalPosition(at);
    auto v = blockVisual(o);
    v.floor->setActive(!covered);
    for (size_t i = 0; i < 4; ++i) {
      v.pillarsH[i]->setActive(open[i]);
      // Post i belongs to side i and the side before it, with (i + 3) & 3 wrapping 0 back to 3.
      // With only sides 0 and 3 open, posts 0, 1 and 3 show, and post 2, between two closed sides,
      // goes.
      v.pillarsV[i]->setActive(open[i] || open[(i + 3) & 3]);
      if (!open[i]) continue;
      auto& hang = e.createObject("wall", v.wallsT[i]);
      if (special >= 0 && i == 0) specialFaceVisual(hang, special);
      else faceVisual(hang, face);
    }
    return o;
  }
  // Takes the pillars as a mask of their own instead of deriving them from the open sides: with
  // sides 0, 2 and 3 open, the rule in block() would show all four, while the case with two decks
  // asks for 0 and 3 only.
  void deck(vec3 at, std::array<bool, 4> open, std::array<bool, 4> pillars) {
    auto& o = e.createObject("deck" + std::to_string(count++));
    o.setLocalPosition(at);
    auto v = platformVisual(o);
    for (size_t i = 0; i < 4; ++i) {
      v.walls[i]->setActive(open[i]);
      v.pillars[i]->setActive(pillars[i]);
    }
  }
  // Only switches edges on, relying on roofVisual() to leave them hidden. Edge numbers belong to
  // the unturned model: after n quarter turns edge k faces side (k - n) mod 4, so at 90 degrees
  // edges 1 and 3 face sides 0 and 2.
  void roof(vec3 at, int kind, float yaw, std::vector<int> edges) {
    auto& o = e.createObject("roof" + std::to_string(count++));
    o.setLocalPosition(at);
    o.setLocalRotation(yawRotation(yaw));
    auto v = roofVisual(o, kind);
    for (int i : edges) v.edges[static_cast<size_t>(i)]->setActive(true);
  }
  void railing(vec3 at, std::array<bool, 4> open) {
    auto& o = e.createObject("railing" + std::to_string(count++));
    o.setLocalPosition(at);
    auto v = railingVisual(o);
    for (size_t i = 0; i < 4; ++i) {
      v.walls[i]->setActive(open[i]);
      v.pillars[i]->setActive(open[i] || open[(i + 3) & 3]);
    }
  }
  std::vector<std::string> fights() {
    std::vector<Tri> tris;
    for (auto* r : e.roots()) collectTriangles(*r, tris);
    return fightingFaces(tris);
  }
  // Goes into the name of each root object to keep owner paths distinct. Two blocks both called
  // "block" would give their matching parts the same path, and fightingFaces() would skip the
  // pair.
  int count = 0;
};

struct NeighbourCase {
  const char* name;
  std::function<void(Scene&, int)> make;  // int: the face style to use
};

// Where two blocks touch, both must have the shared side closed in their masks: side 1 of the
// block at x = 0 and side 3 of the one at x = 1. Leaving one open would hang a wall inside the
// joint.
const NeighbourCase kNeighbours[] = {
    {"two blocks side by side",
     [](Scene& s, int k) {
       s.block({0, 1, 0}, k, {true, false, true, true}, false);
       s.block({1, 1, 0}, k, {true, true, true, false}, false);
     }},
    {"a stack of blocks",
     [](Scene& s, int k) {
       s.block({0, 1, 0}, k, {true, true, true, true}, true);
       s.block({0, 2, 0}, (k + 3) % 12, {true, true, true, true}, false);
     }},
    {"blocks round a corner",
     [](Scene& s, int k) {
       s.block({0, 1, 0}, k, {true, false, false, true}, false);
       s.block({1, 1, 0}, k, {true, true, true, false}, false);
       s.block({0, 1, 1}, k, {false, true, true, true}, false);
     }},
    {"a block on a deck beside another deck",
     [](Scene& s, int k) {
       s.deck({0, 0, 0}, {true, false, true, true}, {true, false, false, true});
       s.deck({1, 0, 0}, {true, true, true, false}, {false, true, true, false});
       s.block({0, 1, 0}, k, {true, true, true, true}, true);
       s.roof({0, 2, 0}, 0, 0, {0, 2});
     }},
    {"a railing on a block beside a taller house",
     [](Scene& s, int k) {
       s.block({0, 1, 0}, k, {true, false, true, true}, true);
       s.block({1, 1, 0}, k, {true, true, true, false}, true);
       // Its side 3 stays open because a railing, not a block, stands next to it; the railing in
       // turn leaves out its side 1, where this wall already stands.
       s.block({1, 2, 0}, k, {true, true, true, true}, true);
       s.railing({0, 2, 0}, {true, false, true, true});
       s.roof({1, 3, 0}, 1, 90, {1, 3});
     }},
    {"joined roofs over a row",
     [](Scene& s, int k) {
       // Side walls remain at the two ends of the row: x = 0 keeps side 3, x = 2 keeps side 1, and
       // the middle block has neither.
       for (int x = 0; x < 3; ++x)
         s.block({x, 1, 0}, k, {true, x == 2, true, x == 0}, true);
       s.roof({0, 2, 0}, 1, 90, {1, 3});
       s.roof({1, 2, 0}, 3, 0, {});
       s.roof({2, 2, 0}, 1, 270, {1, 3});
     }},
    {"four corner roofs",
     [](Scene& s, int k) {
       s.block({0, 1, 0}, k, {true, false, false, true}, true);
       s.block({1, 1, 0}, k, {true, true, false, false}, true);
       s.block({0, 1, 1}, k, {false, false, true, true}, true);
       s.block({1, 1, 1}, k, {false, true, true, false}, true);
       s.roof({0, 2, 0}, 2, 90, {});
       s.roof({1, 2, 0}, 2, 0, {});
       s.roof({0, 2, 1}, 2, 180, {});
       s.roof({1, 2, 1}, 2, 270, {});
     }},
    {"double-slope roofs in a row",
     [](Scene& s, int k) {
       s.block({0, 1, 0}, k, {true, true, false, true}, true);
       s.block({0, 1, 1}, k, {false, true, true, true}, true);
       s.roof({0, 2, 0}, 0, 0, {0});
       s.roof({0, 2, 1}, 0, 0, {2});
     }},
};

struct NeighbourParam {
  const NeighbourCase* c;
  int face;
};

class Neighbours : public ::testing::TestWithParam<NeighbourParam> {};

TEST_P(Neighbours, NeverLayTwoFacesOnOneAnother) {
  Scene s;
  GetParam().c->make(s, GetParam().face);
  auto f = s.fights();
  // fightingFaces() stops after 21 pairs, so a count of 21 means at least that many.
  EXPECT_TRUE(f.empty()) << "faces on one another: " << (f.empty() ? "" : f.front()) << " (" << f.size() << " pairs)";
}

std::vector<NeighbourParam> neighbourParams() {
  std::vector<NeighbourParam> v;
  // c has to be a reference into kNeighbours: the address of a copy would dangle after its turn of
  // the loop. Eight layouts times twelve styles give 96 tests.
  for (const auto& c : kNeighbours)
    for (int k = 0; k < 12; ++k) v.push_back({&c, k});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Models, Neighbours, ::testing::ValuesIn(neighbourParams()), [](const auto& info) {
  std::string n = std::string(info.param.c->name) + "_face" + std::to_string(info.param.face);
  for (auto& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// Both blocks wear special wall sp on side 0 and an ordinary style, 0 or 6, on their other open
// sides, so a special wall meets another special beside it and ordinary faces round the corner.
TEST(Models, SpecialWallsSitBesideOrdinaryOnesWithoutFighting) {
  for (int sp = 0; sp < 5; ++sp) {
    Scene s;
    s.block({0, 1, 0}, 0, {true, false, true, true}, false, sp);
    s.block({1, 1, 0}, 6, {true, true, true, false}, false, sp);
    auto f = s.fights();
    EXPECT_TRUE(f.empty()) << "special " << sp << ": " << (f.empty() ? "" : f.front());
  }
}

TEST(Models, MeshesAreSharedBetweenPieces) {
  Engine e;
  auto& a = e.createObject("a");
  auto& b = e.createObject("b");
  faceVisual(a, 7);
  faceVisual(b, 7);
  auto ra = a.getComponentsInChildren<MeshRenderer>(), rb = b.getComponentsInChildren<MeshRenderer>();
  // The sizes are asserted first because rb is indexed by ra's length. The loop then compares the
  // mesh handles themselves, so equal geometry built twice still fails.
  ASSERT_EQ(ra.size(), rb.size());
  for (size_t i = 0; i < ra.size(); ++i) EXPECT_EQ(ra[i]->mesh, rb[i]->mesh) << "each copy builds its own mesh";
}

TEST(Materials, TwelveDistinctPaintsAndTheirRoofSwatches) {
  const auto& m = materials();
  std::set<std::tuple<float, float, float>> paints;
  for (size_t i = 0; i < 12; ++i) {
    ASSERT_TRUE(m.colors[i] && m.roofColors[i]);
    // These are handles: a roof swatch may look like its paint but must be a material of its own.
    EXPECT_NE(m.colors[i], m.roofColors[i]);
    const Color c = m.colors[i]->color;
    EXPECT_TRUE(paints.insert({c.r, c.g, c.b}).second) << "colour " << i << " repeats another";
    EXPECT_EQ(m.colors[i]->shader, ShaderKind::Lit);
  }
  EXPECT_EQ(m.water->shader, ShaderKind::Water);
  EXPECT_EQ(m.waterSimple->shader, ShaderKind::WaterSimple);
  for (const auto& s : m.skies) EXPECT_EQ(s->shader, ShaderKind::Sky);
  EXPECT_EQ(m.sky, m.skies[0]);
}

}  // namespace
}  // namespace qh::test

namespace qh::test {
namespace {

// Tries 5 models at 4 yaws against the same 20 again, 400 pairs, each in a fresh scene.
TEST(Models, AnyTwoRoofModelsSideBySideNeverFight) {
  // Whatever shapes the roofs choose, two neighbours with their outer edges
  // shown never lay faces on one another.
  for (int a = 0; a < 5; ++a)
    for (int ya = 0; ya < 4; ++ya)
      for (int b = 0; b < 5; ++b)
        for (int yb = 0; yb < 4; ++yb) {
          // Every edge shown but those on the shared face, which the roofs hide.
          auto edgesBut = [](int yawSteps, int sharedFace) {
            std::vector<int> e;
            // Drops the one edge that ends up on the shared side. For one quarter turn and side 1
            // that is edge 2, as (2 - 1 + 4) % 4 = 1. The + 4 keeps the remainder from going
            // negative, as it would for edge 0 after three turns.
            for (int k = 0; k < 4; ++k)
              if ((k - yawSteps + 4) % 4 != sharedFace) e.push_back(k);
            return e;
          };
          Scene s;
          s.roof({0, 2, 0}, a, 90.0f * static_cast<float>(ya), edgesBut(ya, 1));
          s.roof({1, 2, 0}, b, 90.0f * static_cast<float>(yb), edgesBut(yb, 3));
          auto f = s.fights();
          EXPECT_TRUE(f.empty()) << "roof " << a << " at " << 90 * ya << " beside roof " << b << " at " << 90 * yb
                                 << ": " << (f.empty() ? "" : f.front());
        }
}

TEST(Models, DecksInAnLShareTheirInnerCorner) {
  Scene s;
  // (0,0), (1,0) and (0,1): the inner corner at (0.5, 0.5) has one pillar.
  s.deck({0, 0, 0}, {true, false, false, true}, {true, false, false, true});
  // Sides that touch are off in both decks: side 1 of the first against side 3 here, and side 2 of
  // the first against side 0 of the third.
  s.deck({1, 0, 0}, {true, true, true, false}, {false, true, true, false});
  s.deck({0, 0, 1}, {false, true, true, true}, {false, false, true, true});
  auto f = s.fights();
  EXPECT_TRUE(f.empty()) << f.size() << " pairs, first " << (f.empty() ? "" : f.front());
}

}  // namespace
}  // namespace qh::test
