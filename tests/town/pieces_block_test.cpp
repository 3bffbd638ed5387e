/*
 * Builds blocks by taps and checks which walls, beams, posts, tops and supports they show. The
 * looks are read back as short texts: four entries in face order (0 toward Z-1, 1 X+1, 2 Z+1, 3
 * X-1), with "-" for a hidden wall and 0 for a hidden part. Most cases build a small group,
 * compare these texts and then let the general rules check the whole town. References to blocks
 * are held while neighbours come and go, so a text read later shows how the same block was
 * updated.
 */
#include "pieces_view.hpp"

namespace pieces_test {
namespace {

using Blocks = PiecesGame;

cube& blockAt(Admin& a, int x, int y, int z) {
  GameObject* o = a.town.cubes(x, y, z).get();
  EXPECT_NE(o, nullptr) << CellId{x, y, z};
  return *o->getComponent<cube>();
}

// Each entry ends in a space, the last one too, so expected texts must end in one. "wall0/c2 -
// wall0/c2 wall0/c2 " is a block whose face 1 is hidden.
std::string walls(Admin& a, const cube& b) {
  std::string s;
  for (auto& w : b.walls) s += wallLook(a, w) + " ";
  return s;
}

TEST_F(Blocks, ALoneBlockOnADeckWearsItsStyleAndColourOnEveryFace) {
  struct Case {
    uint8_t code, color;
    const char* look;
  };
  // The wall model follows from the code less 50: 53 gives wall3 and 61 gives wall11.
  const std::vector<Case> cases = {{50, 0, "wall0/c0"}, {53, 7, "wall3/c7"}, {61, 11, "wall11/c11"}};
  int x = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    platform(x, 5);
    blockOn(x, 1, 5, c.code, c.color);
    cube& b = blockAt(admin(), x, 1, 5);
    const std::string look = std::string(c.look) + " ";
    EXPECT_EQ(walls(admin(), b), look + look + look + look);
    EXPECT_EQ(bits(b.pillarsH) + bits(b.PillarsV), "11111111");
    EXPECT_TRUE(visible(b.Floor));
    EXPECT_EQ(supportsOf(b), "");
    EXPECT_EQ(admin().town.tops[x][5], 1);
    // Decks at x = 4, 7 and 10 do not touch, so each block stays alone and keeps four walls.
    x += 3;
  }
  EXPECT_RULES_HOLD();
}

TEST_F(Blocks, NeighboursShareNoWallAndKeepTheirCornerPosts) {
  platform(5, 5);
  platform(6, 5);
  blockOn(5, 1, 5, 50, 2);
  beside({5, 1, 5}, 1, 57, 4);
  cube& left = blockAt(admin(), 5, 1, 5);
  cube& right = blockAt(admin(), 6, 1, 5);
  EXPECT_EQ(walls(admin(), left), "wall0/c2 - wall0/c2 wall0/c2 ");
  EXPECT_EQ(walls(admin(), right), "wall7/c4 wall7/c4 wall7/c4 - ");
  // The beam goes with the wall: face 1 on the left block, face 3 on the right. The posts at that
  // edge stay, as each still ends a wall on the front or back.
  EXPECT_EQ(bits(left.pillarsH), "1011");
  EXPECT_EQ(bits(right.pillarsH), "1110");
  EXPECT_EQ(bits(left.PillarsV), "1111");
  EXPECT_EQ(bits(right.PillarsV), "1111");
  // A block closed in on all four sides shows no wall, beam or post.
  beside({5, 1, 5}, 0);
  beside({5, 1, 5}, 2);
  beside({5, 1, 5}, 3);
  EXPECT_EQ(walls(admin(), left), "- - - - ");
  EXPECT_EQ(bits(left.pillarsH) + bits(left.PillarsV), "00000000");
  EXPECT_RULES_HOLD();
}

TEST_F(Blocks, StackingHidesTheTopBelow) {
  platform(5, 5);
  blockOn(5, 1, 5);
  blockOn(5, 2, 5);
  EXPECT_FALSE(visible(blockAt(admin(), 5, 1, 5).Floor));
  EXPECT_TRUE(visible(blockAt(admin(), 5, 2, 5).Floor));
  EXPECT_EQ(supportsOf(blockAt(admin(), 5, 2, 5)), "");
  EXPECT_EQ(admin().town.tops[5][5], 2);
  EXPECT_RULES_HOLD();
}

TEST_F(Blocks, ABlockOverhangingStandsOnASupportDownToWhatIsBelow) {
  struct Case {
    const char* below;
    bool deck;
    bool lowBlock;
    const char* supports;
  };
  // Supports read as model@level, from the top down. The block hangs at level 3, so plataform1 is
  // at 2 and plataform2 fills the levels below until something stands there: down to 0 over water,
  // to 1 over a deck, and not at all over a block at level 1.
  const std::vector<Case> cases = {
      {"open water", false, false, "plataform1@2 plataform2@1 plataform2@0 "},
      {"a deck", true, false, "plataform1@2 plataform2@1 "},
      {"a block at level 1", true, true, "plataform1@2 "},
  };
  int x = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.below);
    platform(x, 5);
    for (int y = 1; y <= 3; ++y) blockOn(x, y, 5);
    if (c.deck) platform(x + 1, 5);
    // This block needs the deck from the line before, which is why the third case sets both flags.
    if (c.lowBlock) blockOn(x + 1, 1, 5);
    beside({x, 3, 5}, 1);
    cube& over = blockAt(admin(), x + 1, 3, 5);
    EXPECT_EQ(supportsOf(over), c.supports);
    EXPECT_EQ(admin().town.tops[x + 1][5], 3);
    EXPECT_RULES_HOLD();
    // Each case uses columns x and x + 1; a step of 4 leaves two free, so no case touches the
    // next.
    x += 4;
  }
}

TEST_F(Blocks, BuildingUnderAnOverhangShortensItsSupport) {
  platform(5, 5);
  for (int y = 1; y <= 3; ++y) blockOn(5, y, 5);
  beside({5, 3, 5}, 1);
  // The lower block is hung second, so it has to take the support over from the one already above
  // it.
  beside({5, 2, 5}, 1);
  cube& upper = blockAt(admin(), 6, 3, 5);
  cube& under = blockAt(admin(), 6, 2, 5);
  EXPECT_EQ(supportsOf(upper), "");
  EXPECT_TRUE(visible(upper.Floor));
  EXPECT_FALSE(visible(under.Floor));
  EXPECT_EQ(supportsOf(under), "plataform1@1 plataform2@0 ");
  EXPECT_RULES_HOLD();

  // A deck laid under the column ends it there; taking the deck away lets it reach
  // the water again, and the blocks stay.
  platform(6, 5);
  EXPECT_EQ(supportsOf(under), "plataform1@1 ");
  remove({6, 0, 5});
  EXPECT_EQ(supportsOf(under), "plataform1@1 plataform2@0 ");
  EXPECT_EQ(code(6, 2, 5), 50);
  EXPECT_RULES_HOLD();
}

TEST_F(Blocks, ASpecialFacesTheCameraWhenTheBuildEndsAndStaysThereAfterARestart) {
  platform(5, 5);
  Admin& a = admin();
  tool(52, 3, 2);
  const uint8_t before = a.tools.rotation;
  ASSERT_TRUE(tapFace(5, 0, 5, 0, 1, 0));
  EXPECT_EQ(a.tools.special, 0) << "a special dresses one block only";
  // The player turns the camera to the next side while the box stands.
  h().advance(1.0);
  // The rotation is changed after the tap and read again after settle(), so the special must
  // follow the side in view when the build ends, not the one at the tap.
  a.tools.rotation = static_cast<uint8_t>((before + 1) % 4);
  settle();
  const uint8_t facing = a.tools.rotation;
  cube& b = blockAt(a, 5, 1, 5);
  // Special 2 shows as wallSp1 on the facing side alone; the other three wear wall2, from code 52.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(wallLook(a, b.walls[i]), i == facing ? "wallSp1/c3" : "wall2/c3") << "face " << i;
  EXPECT_RULES_HOLD();

  const TownView seen = viewTown(a);
  reopen();
  EXPECT_EQ(viewTown(admin()), seen);
}

TEST_F(Blocks, ABlockAtTheTopLevelReadsNothingAboveIt) {
  platform(5, 5);
  for (int y = 1; y <= 9; ++y) blockOn(5, y, 5);
  EXPECT_TRUE(visible(blockAt(admin(), 5, 9, 5).Floor));
  EXPECT_FALSE(visible(blockAt(admin(), 5, 8, 5).Floor));
  EXPECT_EQ(admin().town.tops[5][5], 9);
  // Removing the top block must bring back the top of the one below and lower the column's
  // recorded height from 9 to 8.
  remove({5, 9, 5});
  EXPECT_TRUE(visible(blockAt(admin(), 5, 8, 5).Floor));
  EXPECT_EQ(admin().town.tops[5][5], 8);
  EXPECT_RULES_HOLD();
}

}  // namespace
}  // namespace pieces_test
