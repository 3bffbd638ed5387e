// Rebuilding the saved town at start: which cells come back, in which order, and
// what they count.
#include <gtest/gtest.h>

#include "game/state_dump.hpp"
#include "support/town_helpers.hpp"

namespace qh::test {
namespace {

struct Rebuilt {
  glm::ivec3 cell;
  std::string kind;
};

struct RebuildCase {
  const char* name;
  std::vector<SavedCell> saved;
  std::vector<Rebuilt> expected;  // in the order the pieces were made
};

class TownRebuild : public TownFixture, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(TownRebuild, RebuildsSavedPiecesInGridOrder) {
  const RebuildCase& c = GetParam();
  boot();
  PlayerData::SetInt("game", 2);
  for (const SavedCell& s : c.saved) admin().town.cubesByt(s.X, s.Y, s.Z) = static_cast<uint8_t>(s.code);
  PlayerData::SaveCubes();
  restart();

  std::vector<Rebuilt> made;
  for (GameObject* o : admin().town.Town->children()) {
    const std::string kind = game::kindName(*o);
    if (kind == "unknown") continue;
    const vec3 p = o->position();
    made.push_back({glm::ivec3(roundToInt(p.x), roundToInt(p.y), roundToInt(p.z)), kind});
  }
  ASSERT_EQ(made.size(), c.expected.size());
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].cell, c.expected[i].cell) << i;
    EXPECT_EQ(made[i].kind, c.expected[i].kind) << i;
    const glm::ivec3 cell = made[i].cell;
    EXPECT_TRUE(admin().town.cubes(cell.x, cell.y, cell.z)) << i;
  }
  const int n = static_cast<int>(c.expected.size());
  EXPECT_EQ(admin().economy.crowns, n);
  EXPECT_EQ(admin().economy.goldCost, n * 1000);
  EXPECT_EQ(admin().economy.textCrowns->text, std::to_string(n) + "/80");
  EXPECT_EQ(admin().economy.textGold->text, std::to_string(40000 - n * 1000));
}

INSTANTIATE_TEST_SUITE_P(
    Saves, TownRebuild,
    ::testing::Values(
        RebuildCase{"Empty", {}, {}},
        RebuildCase{"PlatformBlockRoof",
                    {{5, 2, 7, 100}, {5, 1, 7, 50}, {5, 0, 7, 50}},
                    {{{5, 0, 7}, "platform"}, {{5, 1, 7}, "block"}, {{5, 2, 7}, "roofC"}}},
        RebuildCase{"XRunsInnermost",
                    {{3, 1, 4, 50}, {2, 1, 4, 61}, {2, 2, 3, 50}},
                    {{{2, 1, 4}, "block"}, {{3, 1, 4}, "block"}, {{2, 2, 3}, "block"}}},
        RebuildCase{"OuterRingIsNotRebuilt",
                    {{0, 0, 5, 50}, {5, 0, 0, 50}, {0, 1, 6, 50}, {39, 0, 5, 50},
                     {6, 1, 39, 50}, {38, 0, 38, 50}},
                    {{{38, 0, 38}, "platform"}}},
        RebuildCase{"EveryKindByItsCode",
                    {{4, 1, 4, 3}, {5, 2, 5, 49}, {6, 2, 5, 101}, {7, 2, 5, 102}},
                    {{{4, 1, 4}, "ornament"},
                     {{5, 2, 5}, "railing"},
                     {{6, 2, 5}, "roofB"},
                     {{7, 2, 5}, "roofA"}}},
        RebuildCase{"UnknownCodesAreSkipped", {{5, 0, 5, 56}, {6, 3, 6, 150}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qh::test
