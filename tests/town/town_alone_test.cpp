// The town on its own: wired to a bare host component and a stand-in for the
// rest of the game, with no controller in the scene, it places a platform,
// holds `building` for the build, counts the crown through its reach and takes
// the platform back on undo.
#include <gtest/gtest.h>

#include "support/engine_harness.hpp"
#include "town/cube0.hpp"
#include "town/kinds.hpp"
#include "town/town.hpp"

using namespace qh;

namespace {

// What the rest of the game would answer: a platform tool, room for two
// pieces, gold for one more than that, and a count of what the town asked.
struct StandIn : world::TownReach {
  Town* town = nullptr;
  CellCode tool = cell::platform;
  int crownCount = 0, crownCap = 2, gold = 3000, bound = 0;
  int builds = 0, removals = 0, goldHints = 0, crownHints = 0, changes = 0;

  CellCode type() const override { return tool; }
  uint8_t color() const override { return 0; }
  uint8_t special() const override { return 0; }
  uint8_t rotation() const override { return 0; }
  bool select() const override { return false; }
  void specialSpent() override {}
  bool pointerOverInterface() const override { return false; }
  bool immobile() const override { return true; }
  bool tapSpentOutsideTown() override { return false; }
  void calculateCrowns(int n) override {
    ++changes;
    if (n != 0 && town) town->townChanged();  // as the economy tells it back
    crownCount += n;
    bound += 1000 * n;
  }
  bool checkGold() const override { return gold - bound < 1000; }
  bool checkCrowns() const override { return crownCount >= crownCap; }
  void colectGold() override {}
  int crowns() const override { return crownCount; }
  int maxCrowns() const override { return crownCap; }
  int goldTotal() const override { return gold; }
  int goldCost() const override { return bound; }
  void resetCrowns() override { crownCount = bound = 0; }
  void movePointerGold() override { ++goldHints; }
  void movePointerDiamonds() override { ++crownHints; }
  void makeSoundBuild() override { ++builds; }
  void makeSoundDestroy() override { ++removals; }
};

class Host : public Component {};

class TownAlone : public ::testing::Test {
 protected:
  // Declared first, so it outlives the engine and every sequence on the host.
  Town town;
  StandIn reach;
  test::EngineHarness h;

  void SetUp() override {
    pieces::registerKinds();
    reach.town = &town;
    h.engine.registerScene("TownAlone", [this](Engine& e) {
      GameObject& root = e.createObject("Town");
      Host& host = e.createObject("Host").addComponent<Host>();
      town.wire(host, reach);
      town.Town = root.handle();
      town.seaPaltaform = makePrefab("seaPaltaform", [](GameObject& o) { o.addComponent<cube0>(); });
    });
    h.engine.loadScene("TownAlone");
    h.runFrames(1);
    town.history.start({&town.cubesByt, &town.colors, &town.specials, &town.rotations});
  }
};

TEST_F(TownAlone, APlatformGoesUpTellsItsTownAndBindsACrown) {
  town.newCube0(5, 7, 0, 0);
  EXPECT_EQ(town.code(5, 0, 7), cell::platform);
  cube0* piece = town.pieceAt<cube0>(5, 0, 7);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(&piece->town(), &town);
  EXPECT_EQ(piece->gameObject().parent(), town.Town.get());
  EXPECT_EQ(reach.crownCount, 1);
  EXPECT_EQ(reach.builds, 1);
  EXPECT_TRUE(town.building);

  // A second tap on the full cell places nothing.
  town.newCube0(5, 7, 0, 0);
  EXPECT_EQ(reach.crownCount, 1);

  h.advance(2.1);
  EXPECT_FALSE(town.building);
  EXPECT_EQ(town.history.undoCount(), 1u);
}

TEST_F(TownAlone, UndoTakesThePlatformBackAndCountsTheCrownsAgain) {
  town.newCube0(5, 7, 0, 0);
  town.newCube0(5, 7, 1, 0);
  h.advance(2.1);
  ASSERT_EQ(town.history.undoCount(), 1u);  // both placements settle as one change
  ASSERT_EQ(reach.crownCount, 2);

  town.buttonUndo();
  EXPECT_EQ(town.code(5, 0, 7), cell::empty);
  EXPECT_EQ(town.code(6, 0, 7), cell::empty);
  EXPECT_EQ(reach.crownCount, 0);
  EXPECT_EQ(reach.bound, 0);
  EXPECT_EQ(reach.removals, 1);
  EXPECT_EQ(town.history.redoCount(), 1u);

  // Redo asks what a tap would: the stand-in's gold holds only one more piece.
  reach.gold = 1000;
  town.buttonRedo();
  EXPECT_EQ(reach.goldHints, 1);
  EXPECT_EQ(town.code(5, 0, 7), cell::empty);

  reach.gold = 3000;
  town.buttonRedo();
  EXPECT_EQ(town.code(5, 0, 7), cell::platform);
  EXPECT_EQ(town.code(6, 0, 7), cell::platform);
  EXPECT_EQ(&town.pieceAt<cube0>(6, 0, 7)->town(), &town);
  EXPECT_EQ(reach.crownCount, 2);
}

}  // namespace
