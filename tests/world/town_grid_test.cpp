// What each cell code is, and the grid's own cell operations.
#include <gtest/gtest.h>

#include <string>

#include "world/town_grid.hpp"

namespace qh {
namespace {

// The rows sit on both sides of each band edge: 48 is still an ornament, 49 alone is a railing, 50
// and 99 bound the blocks, 100 to 102 are roofs.
TEST(CellCodes, EachCodeIsOneThing) {
  struct Case {
    int code;
    // blockOrHigher is a threshold that overlaps the other flags: it holds from 50 up, so 103 and
    // 255 pass it while matching none of the four kinds.
    bool ornament, railing, block, roof, blockOrHigher;
  };
  const Case cases[] = {
      {0, false, false, false, false, false},   {1, true, false, false, false, false},
      {48, true, false, false, false, false},   {49, false, true, false, false, false},
      {50, false, false, true, false, true},    {99, false, false, true, false, true},
      {100, false, false, false, true, true},   {101, false, false, false, true, true},
      {102, false, false, false, true, true},   {103, false, false, false, false, true},
      {255, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    const auto code = static_cast<CellCode>(c.code);
    const std::string at = "code " + std::to_string(c.code);
    EXPECT_EQ(isOrnament(code), c.ornament) << at;
    EXPECT_EQ(isRailing(code), c.railing) << at;
    EXPECT_EQ(isBlock(code), c.block) << at;
    EXPECT_EQ(isRoof(code), c.roof) << at;
    EXPECT_EQ(isBlockOrHigher(code), c.blockOrHigher) << at;
  }
}

TEST(TownGrid, OnlyTheInnerCellsAreInTheGrid) {
  struct Case {
    int X, Z;
    bool in;
  };
  // Both axes accept 1 to 38. Each failing row puts just one coordinate out of range, so a missing
  // check on either axis shows up.
  const Case cases[] = {{1, 1, true},   {38, 38, true}, {0, 5, false},  {5, 0, false},
                        {39, 5, false}, {5, 39, false}, {-1, 5, false}, {19, 19, true}};
  for (const Case& c : cases)
    EXPECT_EQ(TownGrid::inGrid(c.X, c.Z), c.in) << c.X << ", " << c.Z;
}

TEST(TownGrid, ClearingACellEmptiesEveryGridOfItAndNoOther) {
  TownGrid g;
  // Two neighbours get the same nonzero values, so a clear that does nothing and one that spills
  // along x both fail below.
  for (int x : {4, 5}) {
    g.cubesByt(x, 2, 7) = cell::firstBlock + 3;
    g.colors(x, 2, 7) = 4;
    g.specials(x, 2, 7) = 2;
    g.rotations(x, 2, 7) = 1;
  }
  g.clearCell(4, 2, 7);
  EXPECT_EQ(g.code(4, 2, 7), cell::empty);
  EXPECT_EQ(g.colors(4, 2, 7), 0);
  EXPECT_EQ(g.specials(4, 2, 7), 0);
  EXPECT_EQ(g.rotations(4, 2, 7), 0);
  EXPECT_EQ(g.code(5, 2, 7), cell::firstBlock + 3);
  EXPECT_EQ(g.colors(5, 2, 7), 4);
  EXPECT_EQ(g.specials(5, 2, 7), 2);
  EXPECT_EQ(g.rotations(5, 2, 7), 1);
  // No piece was placed here, so the lookup must give null.
  EXPECT_EQ(g.pieceAt<Component>(4, 2, 7), nullptr);
}

}  // namespace
}  // namespace qh
