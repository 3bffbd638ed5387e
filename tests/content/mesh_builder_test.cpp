// The shapes the models are made of: closed, wound outward, normals agreeing
// with the winding, and where they were asked to be.
#include <gtest/gtest.h>

#include <functional>

#include "content/mesh_builder.hpp"
#include "content/mesh_checks.hpp"

namespace qh::test {
namespace {

using content::MeshBuilder;

// Runs a table of shapes through MeshBuilder and judges the finished meshes. Each row's make
// function fills a fresh builder, build() turns that into a mesh, and the helpers of
// mesh_checks.hpp reduce it to loose triangles whose edges, signed volume, normals and bounds are
// compared with the row. The separate tests after the table cover masked faces, tint changes
// between shapes and mirroring transforms. Transform and tint are builder state, so they are set
// before the shape they apply to.
struct ShapeCase {
  const char* name;
  std::function<void(MeshBuilder&)> make;
  vec3 lo, hi;       // expected bounds
  double volume;     // expected enclosed volume; < 0 to skip the comparison
  double tolerance;  // relative, for curved shapes
};

// The volumes follow from plain geometry: the wedge is a trapezoid of mean height (1 + 0.5) / 2 =
// 0.75, and the bevelled box comes to 6 - 0.12 + 0.0093 = 5.8893. Round shapes get 1% because a
// 48-sided polygon covers 3.133 where the circle covers 3.1416.
const ShapeCase kShapes[] = {
    {"box", [](MeshBuilder& b) { b.box({-1, 0, -2}, {1, 3, 2}); }, {-1, 0, -2}, {1, 3, 2}, 24.0, 1e-5},
    {"bevelled box", [](MeshBuilder& b) { b.bevelBox({0, 0, 0}, {1, 2, 3}, 0.1f); }, {0, 0, 0}, {1, 2, 3},
     6.0 - 0.1 * 0.1 * 2 * (1 + 2 + 3) + 8 * 0.1 * 0.1 * 0.1 * (4.0 / 3.0 - 1.0 / 6.0), 1e-3},
    {"prism", [](MeshBuilder& b) { b.prismZ({-1, 0, 0}, {1, 1, 2}, 0.0f); }, {-1, 0, 0}, {1, 1, 2}, 2.0, 1e-5},
    {"lean-to prism", [](MeshBuilder& b) { b.prismZ({0, 0, 0}, {2, 1, 1}, 0.0f); }, {0, 0, 0}, {2, 1, 1}, 1.0, 1e-5},
    {"wedge", [](MeshBuilder& b) { b.wedgeZ({0, 0, 0}, {1, 1, 1}, 0.5f); }, {0, 0, 0}, {1, 1, 1}, 0.75, 1e-5},
    {"sharp wedge", [](MeshBuilder& b) { b.wedgeZ({0, 0, 0}, {1, 1, 2}, 0.0f); }, {0, 0, 0}, {1, 1, 2}, 1.0, 1e-5},
    {"cylinder", [](MeshBuilder& b) { b.cylinder({0, 0, 0}, 1, 1, 2, 48); }, {-1, 0, -1}, {1, 2, 1},
     2 * 3.14159265, 0.01},
    {"frustum", [](MeshBuilder& b) { b.cylinder({0, 1, 0}, 1, 0.5f, 1, 48); }, {-1, 1, -1}, {1, 2, 1},
     3.14159265 / 3.0 * (1 + 0.5 + 0.25), 0.01},
    {"cone", [](MeshBuilder& b) { b.cone({0, 0, 0}, 1, 3, 48); }, {-1, 0, -1}, {1, 3, 1}, 3.14159265, 0.01},
    {"ball", [](MeshBuilder& b) { b.ball({1, 1, 1}, vec3(1)); }, {0, 0, 0}, {2, 2, 2}, -1, 0},
    {"round pane's cylinder", [](MeshBuilder& b) { b.cylinderZ({0, 0, 0}, 1, 2, 48); }, {-1, -1, -1}, {1, 1, 1},
     2 * 3.14159265, 0.01},
    {"bar", [](MeshBuilder& b) { b.bar({0, 0, 0}, {3, 4, 0}, 0.2f, 0.1f); }, {-1e9f, -1e9f, -1e9f}, {1e9f, 1e9f, 1e9f},
     5.0 * 0.2 * 0.1, 1e-4},
    {"turned and moved box",
     [](MeshBuilder& b) {
       // The rightmost factor acts first: the turn swaps the x and z extents to ±0.5 and ±1, then
       // the move puts x at 4.5 to 5.5. The other order would swing the box away from x = 5.
       b.setTransform(glm::translate(mat4(1.0f), vec3(5, 0, 0)) * glm::mat4_cast(yawRotation(90.0f)));
       b.box({-1, 0, -0.5f}, {1, 1, 0.5f});
     },
     {4.5f, 0, -1}, {5.5f, 1, 1}, 2.0, 1e-4},
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, AreClosedOutwardAndInPlace) {
  const ShapeCase& c = GetParam();
  MeshBuilder b;
  c.make(b);
  MeshRef m = b.build(c.name);
  ASSERT_FALSE(m->indices.empty());
  EXPECT_EQ(m->positions.size(), m->normals.size());
  auto tris = triangles(*m);
  EXPECT_EQ(openEdges(tris), 0) << "holes or flipped faces";
  double vol = signedVolume(tris);
  // A shape turned wholly inside out still pairs all its edges, so only the sign of the volume
  // catches it.
  EXPECT_GT(vol, 0) << "faces wind inward";
  if (c.volume > 0) {
    EXPECT_NEAR(vol, c.volume, c.volume * c.tolerance + 1e-6);
  }
  for (const auto& t : tris) {
    vec3 fn = faceNormal(t);
    if (glm::length(fn) < 1e-9f) continue;
    EXPECT_GT(glm::dot(glm::normalize(fn), t.n), 0.2f) << "a stored normal disagrees with its face";
  }
  // The bar's row uses bounds of ±1e9 to say that its bounds are not compared.
  if (c.lo.x > -1e8f) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m->boundsMin[k], c.lo[k], 1e-4) << "axis " << k;
      EXPECT_NEAR(m->boundsMax[k], c.hi[k], 1e-4) << "axis " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(MeshBuilder, Shapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // Google Test accepts only letters, digits and underscores here, so
                           // "round pane's cylinder" becomes round_pane_s_cylinder.
                           for (auto& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(MeshBuilder, OpenBoxesLeaveOutOnlyTheFacesAskedFor) {
  MeshBuilder b;
  b.box({0, 0, 0}, {1, 1, 1}, content::kAllFaces & ~content::kNegY);
  auto m = b.build("open");
  EXPECT_EQ(m->indices.size(), 5u * 6u);
  for (const auto& n : m->normals) EXPECT_GT(n.y, -0.5f) << "the bottom was left in";
}

TEST(MeshBuilder, TintsOnlyWhenAsked) {
  MeshBuilder plain;
  plain.box({0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(plain.build("plain")->colors.empty());
  MeshBuilder tinted;
  tinted.box({0, 0, 0}, {1, 1, 1});
  tinted.setTint(0.5f);
  tinted.box({2, 0, 0}, {3, 1, 1});
  auto m = tinted.build("tinted");
  ASSERT_EQ(m->colors.size(), m->positions.size());
  // Vertices added before the first tint must be filled in as white, or the colours would not line
  // up with the positions.
  EXPECT_EQ(m->colors.front(), vec4(1.0f));
  EXPECT_EQ(m->colors.back(), vec4(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST(MeshBuilder, MirroredTransformsStillWindOutward) {
  MeshBuilder b;
  // Negating one axis flips handedness, so corners kept in their usual order would wind inward.
  b.setTransform(glm::scale(mat4(1.0f), vec3(-1, 1, 1)));
  b.box({0, 0, 0}, {1, 1, 1});
  b.cylinder({3, 0, 0}, 0.5f, 0.5f, 1, 16);
  auto tris = triangles(*b.build("mirrored"));
  EXPECT_GT(signedVolume(tris), 0);
  for (const auto& t : tris) EXPECT_GT(glm::dot(glm::normalize(faceNormal(t)), t.n), 0.2f);
}

}  // namespace
}  // namespace qh::test
