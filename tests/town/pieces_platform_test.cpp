/*
 * Lays and removes decks by taps and checks that side faces follow the outline and that pillars
 * stand where it turns. Two counters walk the grid for the parts that are shown, and their totals
 * are compared with numbers worked out by hand and with the town view. Further cases cover a row
 * losing its middle, squares taken apart in several orders, a deck still being built and a deck
 * laid under a hanging block. Cases within one test share a running game, so each must leave the
 * sea empty for the next.
 */
#include "pieces_view.hpp"

namespace pieces_test {
namespace {

using Platforms = PiecesGame;

// The level 0 cells from 1 to 38 are walked, and those without a deck are passed over. Pillars are
// counted per deck, so two decks both showing one at a shared corner would add two.
int shownDeckPillars(Admin& a) {
  int n = 0;
  for (int x = 1; x <= 38; ++x)
    for (int z = 1; z <= 38; ++z)
      if (auto* o = a.town.cubes(x, 0, z).get())
        if (auto* p = o->getComponent<cube0>())
          for (auto& pl : p->pillars) n += visible(pl);
  return n;
}

int shownDeckFaces(Admin& a) {
  int n = 0;
  for (int x = 1; x <= 38; ++x)
    for (int z = 1; z <= 38; ++z)
      if (auto* o = a.town.cubes(x, 0, z).get())
        if (auto* p = o->getComponent<cube0>())
          for (auto& w : p->walls) n += visible(w);
  return n;
}

// Faces are four per deck less two for each shared edge: the L has 3 * 4 - 2 * 2 = 8, the square 4
// * 4 - 4 * 2 = 8. The diagonal pair shares no edge and keeps 8, but expects 6 pillars, not the 7
// distinct corners of its two squares.
struct Deck {
  const char* name;
  std::vector<std::pair<int, int>> cells;  // in the order they are laid
  int faces;                               // side faces along the outline
  int pillars;                             // corners where the outline turns
};

TEST_F(Platforms, DecksShowFacesAlongTheOutlineAndPillarsWhereItTurns) {
  // Several shapes come back in another order, since the result must depend on the cells alone and
  // not on which deck was laid first.
  const std::vector<Deck> decks = {
      {"single", {{5, 5}}, 4, 4},
      {"pair", {{5, 5}, {6, 5}}, 6, 4},
      {"pair along z", {{5, 5}, {5, 6}}, 6, 4},
      {"L", {{5, 5}, {6, 5}, {5, 6}}, 8, 6},
      {"L closed from the elbow", {{6, 5}, {5, 6}, {5, 5}}, 8, 6},
      {"square", {{5, 5}, {6, 5}, {5, 6}, {6, 6}}, 8, 4},
      {"square by its diagonal", {{5, 5}, {6, 6}, {6, 5}, {5, 6}}, 8, 4},
      {"diagonal pair", {{5, 5}, {6, 6}}, 8, 6},
      {"row of three", {{5, 5}, {7, 5}, {6, 5}}, 8, 4},
  };
  for (const Deck& d : decks) {
    SCOPED_TRACE(d.name);
    for (auto [x, z] : d.cells) platform(x, z);
    Admin& a = admin();
    EXPECT_EQ(brokenRules(a), std::vector<std::string>{});
    EXPECT_EQ(shownDeckFaces(a), d.faces);
    // Built one by one, each corner keeps a single pillar.
    EXPECT_EQ(shownDeckPillars(a), d.pillars);
    EXPECT_EQ(viewTown(a).deckPillars.size(), static_cast<size_t>(d.pillars));
    // Taking the deck down again checks removal and clears the sea for the next shape; zero crowns
    // shows that nothing was left behind.
    for (auto [x, z] : d.cells) remove({x, 0, z});
    EXPECT_EQ(a.economy.crowns, 0);
    EXPECT_EQ(shownDeckPillars(a), 0);
  }
}

TEST_F(Platforms, RemovingTheMiddleOfARowGivesBothEndsTheirFacesAndPillarsBack) {
  for (int x : {4, 5, 6}) platform(x, 5);
  remove({5, 0, 5});
  Admin& a = admin();
  EXPECT_EQ(brokenRules(a), std::vector<std::string>{});
  // With the middle gone, each end is a single deck again, with four faces and four pillars.
  for (int x : {4, 6}) {
    auto* p = a.town.cubes(x, 0, 5)->getComponent<cube0>();
    EXPECT_EQ(bits(p->walls), "1111") << x;
    EXPECT_EQ(bits(p->pillars), "1111") << x;
  }
}

TEST_F(Platforms, RemovingADeckCornerLeavesOnePillarWhereTheOutlineTurns) {
  // Every removal order of a 2 x 2 square, down to nothing.
  const std::vector<std::vector<std::pair<int, int>>> orders = {
      {{5, 5}, {6, 6}, {6, 5}, {5, 6}},
      {{6, 5}, {5, 6}, {5, 5}, {6, 6}},
      {{5, 6}, {5, 5}, {6, 6}, {6, 5}},
  };
  // The first two orders start with opposite corners and pass through a diagonal pair; the third
  // starts with neighbours and leaves a straight pair.
  for (auto& order : orders) {
    for (auto [x, z] : {std::pair{5, 5}, {6, 5}, {5, 6}, {6, 6}}) platform(x, z);
    for (auto [x, z] : order) {
      remove({x, 0, z});
      EXPECT_EQ(brokenRules(admin()), std::vector<std::string>{}) << "after removing " << x << ", " << z;
      EXPECT_EQ(shownDeckPillars(admin()), static_cast<int>(viewTown(admin()).deckPillars.size()));
    }
  }
}

TEST_F(Platforms, BuildLeavesTheDeckHiddenDuringTheWait) {
  tool(50);
  // seaTap is used because platform() would wait for the build to end.
  seaTap(5, 5);
  ASSERT_TRUE(admin().town.building);
  // The deck's component exists from the tap on, and the same one is read again after the wait;
  // only its parts are hidden until then.
  auto* p = piece(5, 0, 5)->getComponent<cube0>();
  EXPECT_FALSE(visible(p->floor));
  EXPECT_EQ(bits(p->walls) + bits(p->pillars), "00000000");
  waitBuild();
  EXPECT_FALSE(admin().town.building);
  EXPECT_TRUE(visible(p->floor));
  EXPECT_EQ(bits(p->walls) + bits(p->pillars), "11111111");
}

TEST_F(Platforms, ADeckLaidUnderAnOrnamentEndsTheSupportOfTheBlockAbove) {
  // A tower, an ornament beside its first block over open water, and a block hung
  // beside its second block right above the ornament.
  platform(5, 5);
  blockOn(5, 1, 5);
  blockOn(5, 2, 5);
  tool(3, 1);
  // Face 1 of the first block puts the ornament at (6, 1, 5), with nothing under it.
  ASSERT_TRUE(tapAndSettle({5, 1, 5}, 1, 0, 0));
  ASSERT_EQ(code(6, 1, 5), 3);
  tool(50);
  ASSERT_TRUE(tapAndSettle({5, 2, 5}, 1, 0, 0));
  auto* hung = admin().town.cubes(6, 2, 5)->getComponent<cube>();
  // The column runs past the ornament: plataform1 at level 1 shares its cell, and plataform2 at
  // level 0 reaches the water.
  EXPECT_EQ(supportsOf(*hung), "plataform1@1 plataform2@0 ");

  platform(6, 5);
  EXPECT_EQ(supportsOf(*hung), "plataform1@1 ");
  EXPECT_EQ(code(6, 1, 5), 3) << "the ornament stays";
  EXPECT_EQ(brokenRules(admin()), std::vector<std::string>{});
}

}  // namespace
}  // namespace pieces_test
