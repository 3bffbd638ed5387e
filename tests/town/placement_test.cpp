// Taps that place, refuse or remove pieces, as the player makes them.
#include <gtest/gtest.h>

#include "town/click_targets.hpp"
#include "game/taps.hpp"
#include "support/town_helpers.hpp"

namespace qh::test {
namespace {

class Placement : public TownFixture {};

// One town at the edge of a limit. A piece costs 1000 gold, so 39 pieces leave room for another
// only from a goldTotal of 40000.
struct CapCase {
  const char* name;
  int pieces;
  int maxCrowns;
  int goldTotal;
  int taxes;
  bool placed;
  const char* pointer;  // the hint shown instead, or ""
};

class PlacementCaps : public TownFixture, public ::testing::WithParamInterface<CapCase> {};

TEST_P(PlacementCaps, CrownAndGoldChecksComeFirst) {
  const CapCase c = GetParam();
  startWith({}, [&] {
    savePlatforms(c.pieces);
    PlayerData::SetInt("maxCrowns", c.maxCrowns);
    PlayerData::SetInt("goldTotal", c.goldTotal);
  });
  ASSERT_EQ(admin().economy.crowns, c.pieces);
  admin().economy.taxes = c.taxes;  // the pool as it stands after the start's accrual
  pressButton("buttonWall");
  tapSea(10, 10);
  EXPECT_EQ(code(10, 0, 10), c.placed ? 50 : 0);
  // All three hints are looked at, so a second one showing beside the right one fails too.
  for (const char* p : {"pointerGold", "pointerSelect", "pointerDiamonds"})
    EXPECT_EQ(shown(p), std::string(c.pointer) == p) << p;
  if (c.placed) {
    EXPECT_EQ(admin().economy.crowns, c.pieces + 1);
    EXPECT_EQ(admin().economy.goldCost, (c.pieces + 1) * 1000);
  }
}

// The cases sit on both sides of each limit: 79 and 80 crowns of 80, 40000 and 39999 gold for the
// 40th piece, and a tax pool of 5000 and 5001, where only the larger one points to the gold.
// CapBeforeGold breaks both limits and must show the diamonds, which proves the order of the
// checks.
INSTANTIATE_TEST_SUITE_P(
    Economy, PlacementCaps,
    ::testing::Values(CapCase{"LastCrown", 79, 80, 200000, 0, true, ""},
                      CapCase{"AtCap", 80, 80, 200000, 0, false, "pointerDiamonds"},
                      CapCase{"CapBeforeGold", 80, 80, 0, 0, false, "pointerDiamonds"},
                      CapCase{"LastThousand", 39, 80, 40000, 0, true, ""},
                      CapCase{"ShortOfGoldSmallPool", 39, 80, 39999, 5000, false, "pointerSelect"},
                      CapCase{"ShortOfGoldFullPool", 39, 80, 39999, 5001, false, "pointerGold"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Placement, LastCrownFillsTheLabelThenFacesShowTheHint) {
  startWith({}, [] {
    savePlatforms(79);
    PlayerData::SetInt("goldTotal", 200000);
  });
  pressButton("buttonWall");
  tapSea(10, 10);
  EXPECT_EQ(admin().economy.textCrowns->text, "80/80");
  // Taps are ignored while a piece is being built, so without this wait the next one would never
  // reach the cap check.
  waitBuild();
  // A face tap at the cap hints even where the tool would place nothing.
  pressButton("buttonRoof");
  tapFace(10, 0, 10, 0, 1, 0);
  EXPECT_TRUE(shown("pointerDiamonds"));
  EXPECT_EQ(code(10, 1, 10), 0);
  // A second refusal starts no second bounce.
  const size_t running = h().engine.runningSequenceCount();
  // The hint is already up, so an unchanged number of running sequences shows that this tap
  // animated nothing new.
  tapFace(10, 0, 10, 1, 0, 0);
  EXPECT_EQ(code(11, 0, 10), 0);
  EXPECT_EQ(h().engine.runningSequenceCount(), running);
}

// The town is at its crown cap and has no gold either, so any tool that ran the checks would be
// refused here.
TEST_F(Placement, DeleteAndSelectWorkAtTheCaps) {
  startWith({{5, 0, 5, 50}}, [] {
    savePlatforms(79);
    PlayerData::SetInt("goldTotal", 0);
  });
  // Also proves that cell (5, 5) is not among the 79 saved platforms; an overlap would give 79.
  ASSERT_EQ(admin().economy.crowns, 80);
  tapFace(5, 0, 5, 0, 1, 0);  // the select tool: no hint, nothing placed
  EXPECT_FALSE(shown("pointerDiamonds"));
  EXPECT_EQ(code(5, 1, 5), 0);
  tapSea(10, 10);
  EXPECT_FALSE(shown("pointerDiamonds"));
  EXPECT_EQ(code(10, 0, 10), 0);

  pressButton("buttonDelete");
  tapFace(5, 0, 5, 0, 1, 0);
  EXPECT_EQ(code(5, 0, 5), 0);
  EXPECT_EQ(admin().economy.crowns, 79);
}

// Unlike the select tool, which passes over open sea without a hint, the delete tool gets the same
// refusal there as a building tool.
TEST_F(Placement, DeleteToolOnOpenSeaStillMeetsTheChecks) {
  startWith({}, [] { savePlatforms(80); });
  pressButton("buttonDelete");
  tapSea(10, 10);
  EXPECT_TRUE(shown("pointerDiamonds"));
  EXPECT_EQ(code(10, 0, 10), 0);
}

// Both coordinates end in a half but go different ways: 7.5 becomes 8 and 2.5 becomes 2. Rounding
// halves up would hit (8, 3), cutting them off would hit (7, 2).
TEST_F(Placement, SeaTapRoundsItsTargetHalvesToEven) {
  startWith({});
  pressButton("buttonWall");
  // A sea target standing between cells.
  GameObject& odd = h().engine.createObject("Base0");
  odd.setPosition(vec3(7.5f, 0, 2.5f));
  // This target is made by hand, so the test has to give it the town it places into.
  odd.addComponent<Base0>().town = &admin().town;
  h().runFrames(1);
  h().engine.input().pointerMove(h().project(vec3(19.5f, 0, 19.5f)));  // clear of the interface
  game::clickDirect(odd);
  EXPECT_EQ(code(8, 0, 2), 50);
  EXPECT_EQ(code(7, 0, 2), 0);
  EXPECT_EQ(code(8, 0, 3), 0);
}

// Cells 1 to 38 can be built on. The taps aim at 39 and 0, one step past either end.
TEST_F(Placement, PlatformsStayInsideTheBuildableGrid) {
  startWith({{38, 0, 5, 50}, {5, 0, 1, 50}});
  pressButton("buttonWall");
  tapFace(38, 0, 5, 1, 0, 0);
  EXPECT_EQ(code(39, 0, 5), 0);
  tapFace(5, 0, 1, 0, 0, -1);
  EXPECT_EQ(code(5, 0, 0), 0);
  EXPECT_EQ(admin().economy.crowns, 2);
  // No wait is needed before this tap: the refused ones must not have left the town in its
  // building state.
  tapFace(38, 0, 5, -1, 0, 0);
  EXPECT_EQ(code(37, 0, 5), 50);
  EXPECT_EQ(admin().town.colors(37, 0, 5), 1);
  EXPECT_EQ(admin().economy.crowns, 3);
}

TEST_F(Placement, BuildingHoldsOffTapsUntilThePieceStands) {
  startWith({});
  pressButton("buttonWall");
  tapSea(10, 10);
  // The flag is up as soon as the tap returns, before any frame has run.
  EXPECT_TRUE(admin().town.building);
  tapSea(12, 12);
  EXPECT_EQ(code(12, 0, 12), 0);
  waitBuild();
  EXPECT_FALSE(admin().town.building);
  tapSea(12, 12);
  EXPECT_EQ(code(12, 0, 12), 50);
}

TEST_F(Placement, LoadingCoverTakesTheTapsOfTheFirstSecond) {
  // Plain boot leaves the loading cover in place, while the other tests tap right after startWith.
  boot();
  admin().tools.buttonWall();  // the tool bar lies under the cover too
  tapSea(10, 10);
  EXPECT_EQ(code(10, 0, 10), 0);
  advance(1.0);
  tapSea(10, 10);
  EXPECT_EQ(code(10, 0, 10), 50);
}

TEST_F(Placement, DragAcrossTheSeaPlacesNothing) {
  startWith({});
  pressButton("buttonWall");
  const vec2 from = h().project(vec3(10, -0.15f, 10));
  drag(from, from + vec2(120, 40), 10);
  // The whole buildable area is counted, since a stray tap could land anywhere along the stroke
  // and not just at its start.
  int placed = 0;
  for (int z = 1; z <= 38; ++z)
    for (int x = 1; x <= 38; ++x) placed += code(x, 0, z) != 0;
  EXPECT_EQ(placed, 0);
  EXPECT_EQ(admin().economy.crowns, 0);
}

TEST_F(Placement, BlocksStackUpToTheTopLevel) {
  std::vector<SavedCell> column;
  startWith({{5, 0, 5, 50}, {5, 1, 5, 50}, {5, 2, 5, 51}, {5, 3, 5, 52}, {5, 4, 5, 53},
             {5, 5, 5, 54}, {5, 6, 5, 55}, {5, 7, 5, 56}, {5, 8, 5, 57}});
  pressButton("buttonWall");
  tapFace(5, 8, 5, 0, 1, 0);
  EXPECT_EQ(code(5, 9, 5), 50);
  waitBuild();
  tapFace(5, 9, 5, 0, 1, 0);  // level 10 is outside the grid
  // There is no cell above level 9 to read, so the count stands in for it: one deck and nine
  // blocks.
  EXPECT_EQ(admin().economy.crowns, 10);
  // Beside a block at any level, even over open water.
  tapFace(5, 9, 5, 1, 0, 0);
  EXPECT_EQ(code(6, 9, 5), 50);
}

TEST_F(Placement, BlockTakesTheSelectionAndASpecialOnce) {
  startWith({{5, 0, 5, 50}}, [] {
    Admin& a = *Admin::admin;
    // Colour 3 is unlocked and saved first, so that its button can be used below.
    a.economy.unlocksColors[3] = 1;
    PlayerData::SaveUnlocks();
  });
  pressButton("buttonWindow");
  pressButton("chooseMat:4");
  advance(0.25);
  pressButton("buttonsColors:3");
  pressButton("chooseMatSp");
  advance(0.25);
  pressButton("buttonsSpecials:0");
  // The first special button gives 1, because 0 stands for no special.
  ASSERT_EQ(admin().tools.special, 1);
  admin().tools.rotation = 3;
  tapFace(5, 0, 5, 0, 1, 0);
  EXPECT_EQ(code(5, 1, 5), 56);
  EXPECT_EQ(admin().town.colors(5, 1, 5), 3);
  EXPECT_EQ(admin().town.specials(5, 1, 5), 1);
  EXPECT_EQ(admin().town.rotations(5, 1, 5), 3);
  EXPECT_EQ(admin().tools.special, 0);  // a special dresses one block
  waitBuild();
  tapFace(5, 1, 5, 0, 1, 0);
  EXPECT_EQ(admin().town.specials(5, 2, 5), 0);
  // The camera still faces side 3, so the 0 shows that the rotation is stored only together with a
  // special.
  EXPECT_EQ(admin().town.rotations(5, 2, 5), 0);  // no special, no facing
}

// The two refusals differ: the deck is a block by its code but lies at level 0, and the side cell
// has nothing under it.
TEST_F(Placement, RoofsNeedABlockBelow) {
  startWith({{5, 0, 5, 50}, {5, 1, 5, 50}});
  pressButton("buttonRoof");
  tapFace(5, 0, 5, 0, 1, 0);  // a roof tool on a deck places nothing
  tapFace(5, 1, 5, 1, 0, 0);  // level 1 beside a block: no block below
  EXPECT_EQ(code(5, 1, 5), 50);
  EXPECT_EQ(code(6, 1, 5), 0);
  EXPECT_EQ(admin().economy.crowns, 2);
  tapFace(5, 1, 5, 0, 1, 0);
  EXPECT_EQ(code(5, 2, 5), 100);  // the roof writes its own cell at once
  EXPECT_TRUE(admin().town.cubes(5, 2, 5));
  EXPECT_EQ(admin().economy.crowns, 3);
  waitBuild();
  // Roofs have a build of their own, which must clear the flag as well or later taps would be
  // lost.
  EXPECT_FALSE(admin().town.building);
}

TEST_F(Placement, RailingsStandOnBlocksOnly) {
  startWith({{5, 0, 5, 50}, {6, 0, 5, 50}, {5, 1, 5, 50}, {6, 1, 5, 50}, {5, 2, 5, 49}},
            [] {
              // Railings are unlocked by their code, 49, and the fourth roof button then selects
              // them.
              Admin::admin->economy.unlocks[49] = 1;
              PlayerData::SaveUnlocks();
            });
  pressButton("chooseMat:2");
  advance(0.25);
  pressButton("buttonsRoofs:3");
  ASSERT_EQ(admin().tools.type, 49);
  tapFace(5, 0, 5, 0, 1, 0);  // on a deck: nothing
  EXPECT_EQ(code(5, 1, 5), 50);
  tapFace(5, 2, 5, -1, 0, 0);  // beside it over nothing
  EXPECT_EQ(code(4, 2, 5), 0);
  // Cell (6, 2, 5) has the block at (6, 1, 5) below it; the cell tried on the other side, (4, 2,
  // 5), has none.
  tapFace(5, 2, 5, 1, 0, 0);  // beside it over a block
  EXPECT_EQ(code(6, 2, 5), 49);
  EXPECT_EQ(admin().town.colors(6, 2, 5), 1);
}

TEST_F(Placement, OrnamentsStandAtTheFirstLevelOnly) {
  startWith({{5, 0, 5, 50}, {5, 1, 5, 50}, {5, 2, 5, 50}});
  pressButton("buttonOrnament");
  // The level decides, not what lies below: this cell has no deck under it and is still accepted.
  tapFace(5, 1, 5, 1, 0, 0);  // beside a first-level block, over open water
  EXPECT_EQ(code(6, 1, 5), 1);
  waitBuild();
  tapFace(5, 2, 5, 1, 0, 0);  // beside a second-level block
  EXPECT_EQ(code(6, 2, 5), 0);
  // Three saved pieces and the one ornament; the refused tap cost no crown.
  EXPECT_EQ(admin().economy.crowns, 4);
}

TEST_F(Placement, PlacedTownComesBackAfterARestart) {
  startWith({});
  pressButton("buttonWall");
  tapSea(9, 9);
  waitBuild();
  tapFace(9, 0, 9, 0, 1, 0);
  waitBuild();
  // Hangs a block over open water, so the save must also bring back a piece with no deck below.
  tapFace(9, 1, 9, 1, 0, 0);
  waitBuild();
  restart();
  EXPECT_EQ(code(9, 0, 9), 50);
  EXPECT_EQ(code(9, 1, 9), 50);
  EXPECT_EQ(code(10, 1, 9), 50);
  EXPECT_EQ(admin().economy.crowns, 3);
  EXPECT_EQ(admin().economy.goldCost, 3000);
  // Three pieces at 1000 each come off a starting total of 40000, so the cost is charged once and
  // not again on loading.
  EXPECT_EQ(admin().economy.textGold->text, "37000");
}

}  // namespace
}  // namespace qh::test
