/*
 * Builds railings, ornaments and roofs by taps and checks how they change beside each other, how
 * they are removed and what effects that leaves. Railing sides and posts are read as bits in face
 * order, so "1011" is a railing without side 1. The ornament cases tell the delete tool from the
 * other tools and use it while a build, the interface or a panel holds taps off. Sounds and crowns
 * are counted along the way to show that a removal took place once.
 */
#include "pieces_view.hpp"

namespace pieces_test {
namespace {

using Railings = PiecesGame;
using Ornaments = PiecesGame;
using Effects = PiecesGame;

// The caller must know that a railing stands there, as neither the piece nor its component is
// checked.
Railing& railingAt(Admin& a, int x, int y, int z) { return *a.town.cubes(x, y, z)->getComponent<Railing>(); }

TEST_F(Railings, RailingsJoinIntoOneFence) {
  // A row of decks with blocks; railings on them one after the other.
  for (int x = 4; x <= 6; ++x) {
    platform(x, 5);
    blockOn(x, 1, 5);
  }
  tool(49);
  ASSERT_TRUE(tapAndSettle({4, 1, 5}, 0, 1, 0));
  Railing& first = railingAt(admin(), 4, 2, 5);
  EXPECT_EQ(bits(first.walls) + bits(first.Pillars), "11111111");
  // This taps side 1 of the first railing, not the block below, so the second one lands at (5, 2,
  // 5) beside it.
  ASSERT_TRUE(tapAndSettle({4, 2, 5}, 1, 0, 0));
  Railing& second = railingAt(admin(), 5, 2, 5);
  EXPECT_EQ(bits(first.walls), "1011");
  EXPECT_EQ(bits(second.walls), "1110");
  // The posts on the shared edge still belong to the front and back sides.
  EXPECT_EQ(bits(first.Pillars) + bits(second.Pillars), "11111111");
  EXPECT_RULES_HOLD();

  // Removing one with the delete tool shows the other's side again, with a sound.
  const size_t sounds = destroySounds();
  remove({5, 2, 5});
  EXPECT_EQ(bits(first.walls), "1111");
  EXPECT_EQ(destroySounds(), sounds + 1);
  // Three decks, three blocks and the railing that is left: 3 + 3 + 1 = 7.
  EXPECT_EQ(admin().economy.crowns, 7);
  EXPECT_RULES_HOLD();
}

TEST_F(Railings, SidesTowardBlocksHideAndTheBlockKeepsItsWall) {
  // A railing on the middle of a plus, with blocks at its level on three sides.
  platform(5, 5);
  blockOn(5, 1, 5);
  blockOn(5, 2, 5);
  // The middle block serves only to hang the three others on. It is then removed, which frees its
  // cell for the railing while they stay.
  for (int f : {0, 1, 3}) beside({5, 2, 5}, f);
  remove({5, 2, 5});
  tool(49);
  ASSERT_TRUE(tapAndSettle({5, 1, 5}, 0, 1, 0));
  Railing& r = railingAt(admin(), 5, 2, 5);
  // Side 2 is the only one without a block, and the two posts left are those at its ends.
  EXPECT_EQ(bits(r.walls), "0010");
  EXPECT_EQ(bits(r.Pillars), "0011");
  auto* east = admin().town.cubes(6, 2, 5)->getComponent<cube>();
  // A railing does not hide the wall it meets, unlike a second block, so face 3 of the eastern
  // block is still there.
  EXPECT_EQ(wallLook(admin(), east->walls[3]), "wall0/c0");
  EXPECT_RULES_HOLD();
  // Closed in on the last side too: no side and no post.
  beside({5, 2, 5}, 2);
  EXPECT_EQ(bits(r.walls) + bits(r.Pillars), "00000000");
  EXPECT_RULES_HOLD();
}

TEST_F(Railings, ARoofBesideHidesItsEdgeTowardTheRailingUntilItGoes) {
  for (int x : {5, 6}) {
    platform(x, 5);
    blockOn(x, 1, 5);
  }
  tool(102);
  ASSERT_TRUE(tapAndSettle({6, 1, 5}, 0, 1, 0));
  auto* roof = admin().town.cubes(6, 2, 5)->getComponent<RoofA>();
  ASSERT_NE(roof, nullptr);
  ASSERT_TRUE(roof->roofParts);
  tool(49);
  ASSERT_TRUE(tapAndSettle({5, 1, 5}, 0, 1, 0));
  // Edge[3] is the roof's side toward X-1, where the railing stands.
  EXPECT_FALSE(visible(roof->roofParts->Edge[3]));
  remove({5, 2, 5});
  EXPECT_TRUE(visible(roof->roofParts->Edge[3]));
}

TEST_F(Ornaments, AnOrnamentWearsItsColourOnItsColouredPartsOnly) {
  for (uint8_t colour : {uint8_t{0}, uint8_t{4}, uint8_t{11}}) {
    // Colours 0, 4 and 11 give x = 3, 7 and 14, so the decks lie apart.
    const int x = 3 + colour;
    platform(x, 5);
    tool(3, colour);
    ASSERT_TRUE(tapAndSettle({x, 0, 5}, 0, 1, 0));
    GameObject* o = piece(x, 1, 5);
    ASSERT_NE(o, nullptr);
    auto* parts = o->getComponentInChildren<OrnamentParts>();
    ASSERT_NE(parts, nullptr);
    // The model number is one less than the code: 3 shows ornament2.
    EXPECT_EQ(parts->gameObject().name(), "ornament2");
    for (auto& p : parts->allParts)
      EXPECT_EQ(p->getComponent<qh::MeshRenderer>()->material, admin().town.textures[colour]);
    // Parts the model does not list keep their own material.
    for (auto* r : parts->gameObject().getComponentsInChildren<qh::MeshRenderer>()) {
      bool listed = false;
      for (auto& p : parts->allParts) listed |= p.get() == &r->gameObject();
      if (!listed) {
        EXPECT_NE(r->material, admin().town.textures[colour]);
      }
    }
  }
}

TEST_F(Ornaments, OnlyTheDeleteToolTakesAnOrnamentAway) {
  platform(5, 5);
  tool(1, 2);
  ASSERT_TRUE(tapAndSettle({5, 0, 5}, 0, 1, 0));
  // A block, an ornament, a railing and a roof. The step 0, 0, 0 taps the ornament itself; the tap
  // must land and still change nothing.
  for (uint8_t t : {uint8_t{50}, uint8_t{1}, uint8_t{49}, uint8_t{102}}) {
    tool(t);
    ASSERT_TRUE(tapAndSettle({5, 1, 5}, 0, 0, 0));
    EXPECT_EQ(code(5, 1, 5), 1) << "tool " << int(t);
  }
  admin().tools.select = true;
  ASSERT_TRUE(tapAndSettle({5, 1, 5}, 0, 0, 0));
  EXPECT_EQ(code(5, 1, 5), 1) << "select tool";
  // One for the deck and one for the ornament, so none of the five taps built anything either.
  EXPECT_EQ(admin().economy.crowns, 2);
}

TEST_F(Ornaments, TheDeleteToolTakesItWhateverElseHoldsTapsOff) {
  struct Case {
    const char* name;
    bool building;  // a block goes up on the other deck meanwhile
    bool overUi;    // the pointer rests on the tool bar
    bool moved;     // a panel hides the interface, or the camera moved
  };
  const std::vector<Case> cases = {{"another piece building", true, false, false},
                                   {"pointer over the interface", false, true, false},
                                   {"a panel open", false, false, true}};
  int x = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform(x, 5);
    platform(x + 1, 5);
    tool(1, 2);
    ASSERT_TRUE(tapAndSettle({x, 0, 5}, 0, 1, 0));
    if (c.building) {
      tool(50);
      // Not waited for, so the build is still running when the ornament is clicked.
      ASSERT_TRUE(tapFace(x + 1, 0, 5, 0, 1, 0));
      ASSERT_TRUE(admin().town.building);
    }
    // Read after the case is set up, so the difference of one belongs to this removal alone.
    const size_t sounds = destroySounds();
    deleteTool();
    GameObject* ornament = piece(x, 1, 5);
    h().runFrames(1);
    if (c.overUi) {
      GameObject* button = find("ButtonWall");
      ASSERT_NE(button, nullptr);
      engine().input().pointerMove(qh::test::EngineHarness::rectCentre(*button->getComponent<qh::UIRect>()));
      h().runFrames(1);
      ASSERT_TRUE(engine().pointerOverUI());
    }
    if (c.moved) admin().tools.immobile = false;
    // The click goes straight to the ornament and not through tapFace, so the pointer can stay on
    // the button in the second case.
    qh::game::clickDirect(*ornament);
    h().runFrames(1);
    EXPECT_EQ(code(x, 1, 5), 0);
    EXPECT_EQ(destroySounds(), sounds + 1);
    // Put back before settling, so the next case starts with the tools as usual.
    admin().tools.immobile = true;
    settle();
    EXPECT_FALSE(admin().town.building);
    EXPECT_RULES_HOLD();
    x += 3;
  }
}

TEST_F(Ornaments, RemovedDuringItsOwnBuildItLeavesNoModelAndTheBuildEnds) {
  platform(5, 5);
  tool(4, 1);
  ASSERT_TRUE(tapFace(5, 0, 5, 0, 1, 0));
  ASSERT_TRUE(admin().town.building);
  // A handle, unlike a raw pointer, can be asked later whether the object still exists.
  qh::Handle<GameObject> ornament = admin().town.cubes(5, 1, 5);
  deleteTool();
  ASSERT_TRUE(tapFace(5, 1, 5, 0, 0, 0));
  EXPECT_EQ(code(5, 1, 5), 0);
  // The build must come to its end although the piece it was for is gone; otherwise `building`
  // would stay set.
  settle();
  EXPECT_FALSE(admin().town.building);
  EXPECT_FALSE(ornament);
  int boxes = 0, models = 0;
  for (GameObject* o : engine().allObjects()) {
    // A box already marked for destruction is not counted, but an ornament model counts in either
    // state.
    boxes += o->name() == "boxPref" && !o->destroyRequested();
    models += o->getComponent<OrnamentParts>() != nullptr;
  }
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(models, 0);
  EXPECT_EQ(admin().economy.crowns, 1);
}

TEST_F(Effects, SmokeAndDebrisGoAwayByThemselves) {
  platform(5, 5);
  remove({5, 0, 5});
  EXPECT_GT(effects(), 0);
  // 3.5 and 0.6 seconds add up to 4.1, so the last effect has to end between the two checks.
  h().advance(3.5);
  EXPECT_GT(effects(), 0) << "the debris stays a while";
  h().advance(0.6);
  EXPECT_EQ(effects(), 0);
}

}  // namespace
}  // namespace pieces_test
