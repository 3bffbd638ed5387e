// Parts the game marks as covered are left out of the picture, and the picture
// must not show it: the same town drawn with every mark cleared is the same
// pixel for pixel, from each side the camera turns to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "render/gl_fixture.hpp"
#include "render/renderer.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

struct Piece {
  int X, Y, Z;
  uint8_t type, color, special;
};

class CoveredPicture : public GameFixture {
 protected:
  // Decks first, then each piece on the one under it, as a player builds.
  void build(int x0, int x1, int z0, int z1, const std::vector<Piece>& pieces) {
    Admin& a = admin();
    pressButton("buttonWall");
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        tapSea(static_cast<float>(x), static_cast<float>(z));
        waitBuild();
      }
    for (const Piece& p : pieces) {
      a.tools.type = p.type;  // what the palettes set
      a.tools.color = p.color;
      a.tools.special = p.special;
      ASSERT_TRUE(tapFace(p.X, p.Y - 1, p.Z, 0, 1, 0));
      waitBuild();
      ASSERT_NE(a.town.cubesByt(p.X, p.Y, p.Z), 0) << "nothing built at " << p.X << "," << p.Y << "," << p.Z;
    }
    advance(4.0);  // the last smoke clears
  }

  std::vector<MeshRenderer*> coveredNow() {
    std::vector<MeshRenderer*> out;
    for (MeshRenderer* r : h().engine.meshRenderers())
      if (r->covered()) out.push_back(r);
    return out;
  }

  // Drawn without a frame between, so the sea and the clouds stand still.
  Picture picture(const std::string& name) {
    Picture pic = renderPicture(h().engine);
    if (const char* dir = std::getenv("QH_PICTURES")) {
      std::string err;
      render::writePng(std::string(dir) + "/" + name + ".png", pic.width, pic.height, pic.rgba, &err);
    }
    return pic;
  }
};

// Pixels that differ by more than a shade. Where two meshes meet edge to edge, a
// sample now and then slips between them and sees what lies below: a pixel or
// two may shift by a shade.
int differentPixels(const Picture& a, const Picture& b) {
  if (a.rgba.size() != b.rgba.size()) return -1;
  int n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 8) {
        ++n;
        break;
      }
  return n;
}

// Every wall style and special face on the first storey, facing open deck,
// the sea and each other, and a two-storey pair, in shadow and light; then one
// block taken away, which brings its deck back.
TEST_F(CoveredPicture, LeavingOutCoveredPartsChangesNoPixel) {
  QH_REQUIRE_GL();
  bootReady([](HeadlessPlatform& p) { p.device.memory = 8192; });  // full scale, shadows
  build(17, 21, 17, 19,
        {{17, 1, 17, 52, 3, 0}, {18, 1, 17, 54, 5, 0}, {19, 1, 17, 56, 1, 4}, {17, 1, 18, 57, 2, 0},
         {18, 1, 18, 53, 9, 0}, {19, 1, 18, 58, 4, 1}, {17, 1, 19, 59, 0, 2}, {18, 1, 19, 60, 8, 3},
         {19, 1, 19, 61, 10, 5}, {21, 1, 17, 51, 6, 0}, {21, 1, 18, 55, 11, 0}, {21, 2, 17, 50, 7, 0},
         {21, 2, 18, 61, 1, 0}});
  GameObject& rig = *find("CameraRig");
  auto sameFromEachSide = [&](const std::string& step) {
    const std::vector<MeshRenderer*> covered = coveredNow();
    ASSERT_FALSE(covered.empty()) << "nothing is marked: the comparison would prove nothing";
    for (float yaw : {35.0f, 125.0f, 215.0f, 305.0f}) {
      SCOPED_TRACE(testing::Message() << step << ", camera turned to " << yaw);
      rig.setRotation(yawRotation(yaw));
      h().runFrames(1);
      const std::string side = step + "-" + std::to_string(static_cast<int>(yaw));
      Picture culled = picture("covered-" + side);
      for (MeshRenderer* r : covered) r->setCovered(false);
      Picture all = picture("all-" + side);
      for (MeshRenderer* r : covered) r->setCovered(true);
      EXPECT_EQ(differentPixels(culled, all), 0);
    }
  };
  sameFromEachSide("built");
  Admin& a = admin();
  a.tools.type = 0;  // the delete tool
  a.tools.select = false;
  ASSERT_TRUE(tapFace(19, 1, 17, 0, 1, 0));
  waitBuild();
  advance(4.0);
  ASSERT_EQ(a.town.cubesByt(19, 1, 17), 0);
  sameFromEachSide("removed");
}

}  // namespace
}  // namespace qh::test
