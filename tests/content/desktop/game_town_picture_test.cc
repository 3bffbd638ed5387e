// A harbour in the real game: a saved town of several house styles, colours and
// every roof kind is loaded by the game's own rebuild and drawn through the scene's
// camera. The picture goes to the build folder; pixels check that it shows.
#include <gtest/gtest.h>

#include <string>

#include "content/models.hpp"
#include "render/gl_fixture.hpp"
#include "render/renderer.hpp"
#include "save/player_data.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

struct Cell {
  int x, y, z;
  uint8_t code, color, special;
};

// Around the middle of the grid, where the camera looks at first.
std::vector<Cell> harbour() {
  std::vector<Cell> c;
  for (int x = 16; x <= 23; ++x)
    for (int z = 16; z <= 22; ++z) c.push_back({x, 0, z, 50, 1, 0});
  // A row of three under a joined roof.
  c.push_back({17, 1, 17, 50, 1, 1});
  c.push_back({18, 1, 17, 56, 2, 0});
  c.push_back({19, 1, 17, 57, 3, 0});
  for (int x = 17; x <= 19; ++x) c.push_back({x, 2, 17, 100, 10, 0});
  // Two storeys under a double-slope roof.
  c.push_back({21, 1, 17, 53, 0, 0});
  c.push_back({21, 2, 17, 58, 4, 2});
  c.push_back({21, 3, 17, 102, 1, 0});
  // A square house: four joined corners.
  c.push_back({17, 1, 20, 51, 6, 0});
  c.push_back({18, 1, 20, 59, 7, 4});
  c.push_back({17, 1, 21, 52, 8, 0});
  c.push_back({18, 1, 21, 60, 9, 0});
  for (int x = 17; x <= 18; ++x)
    for (int z = 20; z <= 21; ++z) c.push_back({x, 2, z, 100, 3, 0});
  // A tower with a single slope and a dormer.
  c.push_back({22, 1, 20, 54, 5, 5});
  c.push_back({22, 2, 20, 61, 11, 0});
  c.push_back({22, 3, 20, 101, 2, 2});
  // A terrace with a railing.
  c.push_back({20, 1, 21, 55, 11, 0});
  c.push_back({20, 2, 21, 49, 1, 0});
  // Ornaments on the quay.
  c.push_back({16, 1, 16, 1, 4, 0});
  c.push_back({20, 1, 19, 2, 10, 0});
  c.push_back({23, 1, 22, 3, 1, 0});
  c.push_back({16, 1, 22, 4, 3, 0});
  return c;
}

using GameHarbour = GameFixture;

TEST_F(GameHarbour, ASavedTownLoadsAndShowsEveryPiece) {
  QH_REQUIRE_GL();
  bootReady();
  {
    Admin& a = admin();
    for (const Cell& c : harbour()) {
      a.town.cubesByt(c.x, c.y, c.z) = c.code;
      a.town.colors(c.x, c.y, c.z) = c.color;
      a.town.specials(c.x, c.y, c.z) = c.special;
      a.town.rotations(c.x, c.y, c.z) = 0;
    }
    PlayerData::SaveCubes();
  }
  restart();
  h().advance(1.5);  // the start's wait and the loading cover
  Admin& a = admin();
  for (const Cell& c : harbour())
    EXPECT_TRUE(a.town.cubes(c.x, c.y, c.z)) << "nothing rebuilt at " << c.x << ", " << c.y << ", " << c.z;

  Picture pic = renderPicture(h().engine);
  ASSERT_FALSE(pic.rgba.empty());
  std::string err;
  EXPECT_TRUE(render::writePng(std::string(QH_BINARY_DIR) + "/content_game_harbour.png", pic.width, pic.height,
                               pic.rgba, &err))
      << err;
  // Every house shows where it stands: without the town the picture is different
  // there. The interface off in both, so no balloon of the tutorial hides one.
  GameObject* town = find("Town");
  GameObject* canvas = find("Canvas");
  ASSERT_NE(town, nullptr);
  ASSERT_NE(canvas, nullptr);
  canvas->setActive(false);
  pic = renderPicture(h().engine);
  town->setActive(false);
  Picture sea = renderPicture(h().engine);
  town->setActive(true);
  for (const Cell& c : harbour()) {
    if (c.y != 1 || c.code < 50) continue;
    vec2 p = h().project({static_cast<float>(c.x), 1.0f, static_cast<float>(c.z) + 0.5f});  // the face toward the camera
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(pic.width) || p.y >= static_cast<float>(pic.height)) continue;
    Rgb a = pic.at(p), b = sea.at(p);
    EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 30)
        << "the house at " << c.x << ", " << c.z << " does not show";
  }
}

}  // namespace
}  // namespace qh::test
