// Undo and redo as a player uses them: the two buttons step over placements and
// removals of every piece kind, ask what a tap asks, and leave the town exactly as
// a restart from its save shows it.
#include <random>

#include "pieces_view.hpp"

namespace pieces_test {
namespace {

// Cases compare whole states: take a Snapshot, make a change, step back or forward with the
// buttons, and compare again. Undo and redo run one frame and do not wait for a build, so a step
// has to show its full result at once.
class History : public PiecesGame {
 protected:
  void undo() {
    ASSERT_TRUE(pressButton("buttonUndo"));
    h().runFrames(1);
  }
  void redo() {
    ASSERT_TRUE(pressButton("buttonRedo"));
    h().runFrames(1);
  }
  // Equality covers the four raw byte grids as well as the view, so wrong data counts even where
  // the town looks right. The printed form leaves the grids out: a failure that shows two equal
  // texts means that the difference lies in codes, colors, specials or rotations.
  struct Snapshot {
    TownView view;
    int crowns, goldCost;
    std::vector<uint8_t> codes, colors, specials, rotations;
    bool operator==(const Snapshot&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
      return os << s.crowns << " crowns, " << s.goldCost << " gold bound\n" << s.view;
    }
  };
  Snapshot snap() {
    Admin& a = admin();
    return {viewTown(a), a.economy.crowns, a.economy.goldCost, a.town.cubesByt.data, a.town.colors.data, a.town.specials.data,
            a.town.rotations.data};
  }
  // A deck of 2 x 2 platforms with a block on one, the base of most cases.
  void base() {
    // Four platforms and one block make five history steps and five crowns; the counts expected
    // further down build on that.
    for (int x = 5; x <= 6; ++x)
      for (int z = 5; z <= 6; ++z) platform(x, z);
    blockOn(5, 1, 5, 52, 3);
  }
};

// Each name needs its branch in change(); one without a branch changes nothing and fails the check
// that the town differs.
const char* const kCases[] = {"platform", "block_with_special", "block_on_block", "railing",
                               "ornament", "roof_A", "roof_B", "roof_C", "removed_block",
                               "removed_platform"};

class HistoryKinds : public History, public ::testing::WithParamInterface<const char*> {
 protected:
  void change(const std::string& what) {
    if (what == "platform") platform(7, 5);
    if (what == "block_with_special") blockOn(6, 1, 6, 57, 9, 2);
    if (what == "block_on_block") blockOn(5, 2, 5, 55, 11);
    if (what == "railing") {
      // The result of the tap is not looked at here. A tap that finds no face leaves the town as
      // it was, which the test reports as a change that did nothing.
      tool(49);
      tapAndSettle({5, 2, 5}, 0, 1, 0);
    }
    if (what == "ornament") blockOn(6, 1, 5, 3, 4);
    if (what == "roof_A") blockOn(5, 2, 5, 102, 2);
    if (what == "roof_B") blockOn(5, 2, 5, 101, 6);
    if (what == "roof_C") blockOn(5, 2, 5, 100, 8);
    if (what == "removed_block") remove({5, 1, 5});
    if (what == "removed_platform") remove({6, 0, 6});
  }
};

TEST_P(HistoryKinds, AChangeIsTakenBackAndBroughtAgain) {
  base();
  // The railing goes on top of the piece at (5, 2, 5), one level above what base() builds. That
  // block is laid before the first snapshot, so undoing the railing must leave it standing.
  if (std::string(GetParam()) == "railing") blockOn(5, 2, 5);
  const Snapshot before = snap();
  change(GetParam());
  const Snapshot after = snap();
  ASSERT_NE(after, before) << "the change did nothing";
  undo();
  EXPECT_EQ(snap(), before);
  redo();
  EXPECT_EQ(snap(), after);
  // Stepping back once more before reopening makes the save prove the undo: had only the change
  // been saved, the reopened town would equal `after`.
  undo();
  // What the save holds is what shows.
  reopen();
  EXPECT_EQ(snap(), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HistoryKinds, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(History, ARemovedBlockComesBackWithWhatStoodOnIt) {
  base();
  blockOn(5, 2, 5, 58, 5, 3);
  // The camera side is changed between the two pieces, so the block and the roof are not built
  // under the same rotation by default and the snapshot checks that each gets its own back.
  admin().tools.rotation = 1;
  blockOn(5, 3, 5, 101, 7);  // a roof on top
  const Snapshot full = snap();
  remove({5, 2, 5});
  ASSERT_EQ(code(5, 3, 5), 0) << "the roof goes with its block";
  const int crownsWithout = admin().economy.crowns;
  undo();
  EXPECT_EQ(snap(), full);
  // Two crowns for one step: the block and the roof that went with it return together.
  EXPECT_EQ(admin().economy.crowns, crownsWithout + 2);
  EXPECT_EQ(admin().town.specials(5, 2, 5), 3);
}

TEST_F(History, UndoingEverythingGivesBackTheEmptySeaAndItsGold) {
  const Snapshot empty = snap();
  base();
  blockOn(5, 2, 5, 100);
  remove({6, 0, 6});
  blockOn(6, 1, 5, 2);
  // The bound of 20 ends the loop should a press ever fail to shorten the history; eight presses
  // are enough here.
  for (int i = 0; i < 20 && admin().town.history.undoCount() > 0; ++i) undo();
  EXPECT_EQ(snap(), empty);
  EXPECT_EQ(admin().economy.crowns, 0);
  EXPECT_EQ(admin().economy.goldCost, 0);
  // Five steps from base(), then the roof, the removal and the ornament: 5 + 3 = 8.
  EXPECT_EQ(admin().town.history.redoCount(), 8u);
  // A new change forgets what could have been redone.
  platform(9, 9);
  EXPECT_EQ(admin().town.history.redoCount(), 0u);
}

TEST_F(History, StepsAreRefusedWhereATapWouldBe) {
  base();
  remove({5, 1, 5});
  const Snapshot without = snap();
  Admin& a = admin();

  // Taking back the removal needs a crown for the block, and with the limit equal to the crowns in
  // use there is none to spare.
  a.economy.maxCrowns = a.economy.crowns;  // at the cap
  undo();
  EXPECT_EQ(snap(), without);
  EXPECT_TRUE(shown("pointerDiamonds"));

  // The crown limit is lifted first, so that only the gold can hold the next step back.
  a.economy.maxCrowns = 100'000;
  a.economy.goldTotal = a.economy.goldCost + 999;  // not 1000 free
  undo();
  EXPECT_EQ(snap(), without);
  EXPECT_TRUE(shown("pointerGold") || shown("pointerSelect"));

  a.economy.goldTotal = 10'000'000;
  tool(50);
  // tapFace does not wait as tapAndSettle does, so the undo below falls into the running build.
  tapFace(6, 0, 6, 0, 1, 0);  // a build under way
  ASSERT_TRUE(a.town.building);
  // The count is read after the tap, so it stays equal only if the press during the build takes no
  // step.
  const size_t steps = a.town.history.undoCount();
  undo();
  EXPECT_EQ(a.town.history.undoCount(), steps);
  settle();
  undo();  // the new block
  undo();  // the removal
  EXPECT_EQ(code(5, 1, 5), 52);
}

TEST_F(History, OnlyTheLastFiftyChangesAreKept) {
  for (int i = 0; i < 55; ++i) {
    // Thirty platforms fill x = 3 to 32 on row 3 and the other 25 start row 4, so no cell is used
    // twice.
    platform(3 + i % 30, 3 + i / 30);
  }
  EXPECT_EQ(admin().town.history.undoCount(), 50u);
  // Ten more presses than there are steps: the button must still take a press on an empty history.
  // The first five platforms have dropped out of it and keep their 55 - 50 = 5 crowns.
  for (int i = 0; i < 60; ++i) undo();
  EXPECT_EQ(admin().economy.crowns, 5);
  EXPECT_EQ(admin().town.history.undoCount(), 0u);
}

class HistorySessions : public History, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(HistorySessions, TapsUndosAndRedosKeepTheTownEqualToItsSave) {
  std::mt19937 rng(GetParam());
  // A plain modulo on the generator gives the same picks with each standard library, so a seed
  // replays the same session.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  for (int i = 0; i < 60; ++i) {
    // Of 100 values, 25 undo, 10 redo, 10 lay a platform, 10 remove a piece and 45 try to build on
    // top of one. While the area is empty, whatever is not an undo or redo lays a platform.
    const int r = pick(100);
    if (r < 25) {
      undo();
    } else if (r < 35) {
      redo();
    } else {
      std::vector<CellId> pieces;
      for (int x = 4; x <= 7; ++x)
        for (int y = 0; y <= 3; ++y)
          for (int z = 4; z <= 7; ++z)
            if (code(x, y, z)) pieces.push_back({x, y, z});
      if (pieces.empty() || r < 45) {
        platform(4 + pick(4), 4 + pick(4));
      } else {
        const CellId p = pieces[static_cast<size_t>(pick(static_cast<int>(pieces.size())))];
        if (r < 55) {
          remove(p);
        } else if (code(p.x, p.y, p.z) >= 50 && p.y < 3) {
          static const uint8_t kinds[] = {50, 57, 49, 100, 101, 102, 2};
          // pick(7) has to match the length of `kinds`.
          tool(kinds[pick(7)], static_cast<uint8_t>(pick(12)));
          if (hasFace(p, 0, 1, 0)) tapAndSettle(p, 0, 1, 0);
        }
      }
    }
    // Checked after each step, so the message names the first one that broke a rule.
    ASSERT_EQ(brokenRules(admin()), std::vector<std::string>{}) << "step " << i;
  }
  const Snapshot live = snap();
  reopen();
  EXPECT_EQ(snap(), live);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HistorySessions, ::testing::Values(3u, 77u));

}  // namespace
}  // namespace pieces_test
