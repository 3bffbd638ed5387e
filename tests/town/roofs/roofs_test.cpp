// Plain roofs: placed on a block top, built for two seconds, removed with the
// delete tool, rebuilt from the save.
#include <gtest/gtest.h>

#include "town/cube.hpp"
#include "town/roofs/roof_a.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/roof_c.hpp"
#include "support/town_helpers.hpp"

namespace qh::test {
namespace {

struct RoofCase {
  int entry;  // roof palette entry
  int code;
};

class Roofs : public TownFixture, public ::testing::WithParamInterface<RoofCase> {
 protected:
  RoofBase* roof() {
    GameObject* o = admin().town.cubes(5, 2, 5).get();
    return o ? o->getComponent<RoofBase>() : nullptr;
  }
  bool blockFloorShown() {
    auto* block = admin().town.cubes(5, 1, 5)->getComponent<cube>();
    return block->Floor && block->Floor->activeSelf();
  }
};

TEST_P(Roofs, BuildsOnABlockAndComesDownAgain) {
  const RoofCase c = GetParam();
  startWith({{5, 0, 5, 50}, {5, 1, 5, 50}}, [] {
    Admin::admin->economy.unlocksColors[6] = 1;
    PlayerData::SaveUnlocks();
  });
  pressButton("chooseMat:4");
  advance(0.25);
  pressButton("buttonsColors:6");
  advance(0.25);
  pressButton("chooseMat:2");
  advance(0.25);
  pressButton("buttonsRoofs:" + std::to_string(c.entry));
  advance(0.25);
  ASSERT_EQ(admin().tools.type, c.code);

  tapFace(5, 1, 5, 0, 1, 0);
  // The roof stands in the grid at once; its model comes with the end of the build.
  EXPECT_EQ(code(5, 2, 5), c.code);
  EXPECT_EQ(admin().town.colors(5, 2, 5), 6);
  EXPECT_EQ(admin().town.specials(5, 2, 5), 0);
  EXPECT_EQ(admin().town.rotations(5, 2, 5), 0);
  ASSERT_NE(roof(), nullptr);
  EXPECT_TRUE(admin().town.building);
  EXPECT_FALSE(roof()->roofObj);
  EXPECT_EQ(admin().economy.crowns, 3);
  advance(1.8);
  EXPECT_TRUE(admin().town.building);
  advance(0.3);
  EXPECT_FALSE(admin().town.building);
  ASSERT_TRUE(roof()->roofObj);
  ASSERT_TRUE(roof()->roofParts);
  EXPECT_FALSE(blockFloorShown());
  for (const auto& part : roof()->roofParts->allParts) {
    if (auto* r = part->getComponent<MeshRenderer>()) {
      EXPECT_EQ(r->material, admin().town.textures[6]);
    }
  }
  if (c.code != 102) {
    EXPECT_TRUE(roof()->roofParts->tile);  // roofs B and C carry a tile
  }

  // Back after a restart, made at once.
  restart();
  ASSERT_NE(roof(), nullptr);
  EXPECT_TRUE(roof()->roofObj);
  EXPECT_EQ(admin().economy.crowns, 3);
  h().runUntil([this] { return !shown("PanelLoad"); }, 60);

  pressButton("buttonDelete");
  tapFace(5, 2, 5, 0, 1, 0);
  EXPECT_EQ(code(5, 2, 5), 0);
  EXPECT_EQ(admin().economy.crowns, 2);
  EXPECT_TRUE(blockFloorShown());
  h().runFrames(1);
  EXPECT_FALSE(admin().town.cubes(5, 2, 5));
  restart();
  EXPECT_EQ(code(5, 2, 5), 0);
  EXPECT_EQ(admin().economy.crowns, 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Roofs,
                         ::testing::Values(RoofCase{0, 100}, RoofCase{1, 101}, RoofCase{2, 102}));

}  // namespace
}  // namespace qh::test
