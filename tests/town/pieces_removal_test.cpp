#include "pieces_view.hpp"

namespace pieces_test {
namespace {

using Removal = PiecesGame;

cube& blockAt(Admin& a, int x, int y, int z) { return *a.town.cubes(x, y, z)->getComponent<cube>(); }

std::vector<qh::vec3> debrisAt(qh::Engine& e) {
  std::vector<qh::vec3> out;
  for (GameObject* o : e.allObjects())
    if (o->name() == "debrisPref" && !o->destroyRequested()) out.push_back(o->position());
  return out;
}

TEST_F(Removal, TheNeighbourGetsItsOwnWallBackOnTheFreedFace) {
  struct Case {
    const char* name;
    uint8_t special;
    const char* look;  // of the face toward the freed cell
  };
  // The special faces the camera's side, which at the start is face 2, toward
  // the removed block.
  const std::vector<Case> cases = {{"plain", 0, "wall4/c6"}, {"special on that face", 3, "wallSp2/c6"}};
  int z = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform(5, z);
    platform(5, z + 1);
    admin().tools.rotation = 2;
    blockOn(5, 1, z, 54, 6, c.special);
    beside({5, 1, z}, 2, 51, 1);
    cube& kept = blockAt(admin(), 5, 1, z);
    EXPECT_EQ(wallLook(admin(), kept.walls[2]), "-");
    remove({5, 1, z + 1});
    EXPECT_EQ(wallLook(admin(), kept.walls[2]), c.look);
    EXPECT_EQ(bits(kept.pillarsH) + bits(kept.PillarsV), "11111111");
    EXPECT_RULES_HOLD();
    z += 4;
  }
}

TEST_F(Removal, APieceStandingOnTheBlockGoesWithIt) {
  struct Case {
    const char* name;
    uint8_t code;
    int debris;
  };
  const std::vector<Case> cases = {{"railing", 49, 2}, {"roof A", 102, 2}, {"roof B", 101, 2}, {"roof C", 100, 2}};
  int x = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform(x, 5);
    blockOn(x, 1, 5);
    blockOn(x, 2, 5);
    tool(c.code);
    ASSERT_TRUE(tapAndSettle({x, 2, 5}, 0, 1, 0));
    ASSERT_EQ(code(x, 3, 5), c.code);
    const int crowns = admin().economy.crowns;
    const size_t sounds = destroySounds();
    h().advance(4.5);  // earlier effects gone
    remove({x, 2, 5});
    EXPECT_EQ(code(x, 3, 5), 0);
    EXPECT_EQ(piece(x, 3, 5), nullptr);
    EXPECT_EQ(admin().economy.crowns, crowns - 2);
    EXPECT_EQ(destroySounds(), sounds + 1);
    EXPECT_EQ(static_cast<int>(debrisAt(engine()).size()), c.debris);
    EXPECT_TRUE(visible(blockAt(admin(), x, 1, 5).Floor));
    EXPECT_RULES_HOLD();
    x += 3;
  }
}

TEST_F(Removal, ARailingsDebrisFallsAQuarterBelowItsCell) {
  platform(5, 5);
  blockOn(5, 1, 5);
  tool(49);
  ASSERT_TRUE(tapAndSettle({5, 1, 5}, 0, 1, 0));
  h().advance(4.5);
  remove({5, 1, 5});
  std::vector<qh::vec3> d = debrisAt(engine());
  ASSERT_EQ(d.size(), 2u);
  std::sort(d.begin(), d.end(), [](auto a, auto b) { return a.y < b.y; });
  EXPECT_EQ(d[0], qh::vec3(5, 1, 5));
  EXPECT_EQ(d[1], qh::vec3(5, 1.75f, 5));
}

TEST_F(Removal, ARailingBesideTheBlockShowsItsSideAgain) {
  platform(5, 5);
  platform(6, 5);
  blockOn(5, 1, 5);
  blockOn(6, 1, 5);
  tool(49);
  ASSERT_TRUE(tapAndSettle({5, 1, 5}, 0, 1, 0));
  blockOn(6, 2, 5);
  auto* r = piece(5, 2, 5)->getComponent<Railing>();
  EXPECT_EQ(bits(r->walls), "1011");
  remove({6, 2, 5});
  EXPECT_EQ(bits(r->walls), "1111");
  EXPECT_EQ(bits(r->Pillars), "1111");
  EXPECT_RULES_HOLD();
}

TEST_F(Removal, TopsFollowTheHighestBlockLeft) {
  platform(5, 5);
  for (int y = 1; y <= 2; ++y) blockOn(5, y, 5);
  // A column beside: blocks at levels 1 and 4 over open water, the upper one
  // hung from the tower and standing on a support.
  for (int y = 3; y <= 4; ++y) blockOn(5, y, 5);
  beside({5, 4, 5}, 1);
  beside({5, 1, 5}, 1);
  Admin& a = admin();
  EXPECT_EQ(a.town.tops[6][5], 4);
  EXPECT_EQ(supportsOf(blockAt(a, 6, 4, 5)), "plataform1@3 plataform2@2 ");

  // The lower one goes: the upper one keeps standing, its support now reaches the water.
  remove({6, 1, 5});
  EXPECT_EQ(a.town.tops[6][5], 4);
  EXPECT_EQ(supportsOf(blockAt(a, 6, 4, 5)), "plataform1@3 plataform2@2 plataform2@1 plataform2@0 ");
  EXPECT_RULES_HOLD();
  // The only block of the column over open water goes: nothing is left.
  remove({6, 4, 5});
  EXPECT_EQ(a.town.tops[6][5], 0);

  // The highest of the tower over a block two levels lower: tops drops to it.
  remove({5, 3, 5});
  EXPECT_EQ(a.town.tops[5][5], 4);
  remove({5, 4, 5});
  EXPECT_EQ(a.town.tops[5][5], 2);
  EXPECT_RULES_HOLD();
}

TEST_F(Removal, ADeckTakenFromUnderABlockLeavesItOnASupport) {
  platform(5, 5);
  blockOn(5, 1, 5);
  remove({5, 0, 5});
  EXPECT_EQ(supportsOf(blockAt(admin(), 5, 1, 5)), "plataform1@0 ");
  EXPECT_EQ(admin().town.tops[5][5], 1);
  EXPECT_RULES_HOLD();
}

TEST_F(Removal, ADeckTakesItsOrnamentAlongSilently) {
  platform(5, 5);
  tool(2, 5);
  ASSERT_TRUE(tapAndSettle({5, 0, 5}, 0, 1, 0));
  ASSERT_EQ(code(5, 1, 5), 2);
  h().advance(4.5);
  const size_t sounds = destroySounds();
  remove({5, 0, 5});
  EXPECT_EQ(code(5, 1, 5), 0);
  EXPECT_EQ(admin().economy.crowns, 0);
  EXPECT_EQ(destroySounds(), sounds + 1);
  std::vector<qh::vec3> d = debrisAt(engine());
  std::sort(d.begin(), d.end(), [](auto a, auto b) { return a.y < b.y; });
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], qh::vec3(5, 0, 5));
  EXPECT_EQ(d[1], qh::vec3(5, 1, 5));
  EXPECT_RULES_HOLD();
}

}  // namespace
}  // namespace pieces_test
