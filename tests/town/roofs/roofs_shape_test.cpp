// Roofs taking their shape as a player builds them: lone roofs at each camera
// facing, the axis search and its refusals, trims between neighbours, blocks
// built and removed beside roofs, and the roof C layouts. Every case is checked
// again after a restart from the save.
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "roofs_view.hpp"

namespace pieces_test {
namespace {

class RoofShapes : public PiecesGame {
 protected:
  // Holds the turn button until the camera looks from `facing`.
  void turnTo(int facing) {
    for (int i = 0; i < 40 && admin().tools.rotation != facing; ++i) holdRotate(0.5);
    ASSERT_EQ(admin().tools.rotation, facing);
  }

  // A saved town of decks and one storey of blocks on some of them, opened.
  void startOn(const std::vector<std::pair<int, int>>& blocks, const std::vector<std::pair<int, int>>& decks = {}) {
    Admin& a = admin();
    for (auto [x, z] : decks) a.town.cubesByt(x, 0, z) = 50;
    for (auto [x, z] : blocks) {
      a.town.cubesByt(x, 0, z) = 50;
      a.town.cubesByt(x, 1, z) = 50;
      a.town.colors(x, 1, z) = 3;
    }
    qh::PlayerData::SaveCubes();
    reopen();
  }

  // A roof of `code` on the block top of (x, 1, z), placed with the camera at `facing`.
  void roofOn(int x, int z, int code, int facing = 2, int special = 0) {
    turnTo(facing);
    tool(static_cast<uint8_t>(code), 5, static_cast<uint8_t>(special));
    ASSERT_TRUE(tapAndSettle({x, 1, z}, 0, 1, 0));
  }

  std::string look(int x, int z) { return roofLook(admin(), x, 2, z); }
};

// ---- lone roofs ----

struct Lone {
  int code;
  int facing;
  std::string look;       // when placed
  std::string restarted;  // after a restart (the camera then looks from facing 2)
};

void PrintTo(const Lone& c, std::ostream* os) { *os << c.code << " at facing " << c.facing; }

class LoneRoofs : public RoofShapes, public ::testing::WithParamInterface<Lone> {};

// The corners of the cells a tap can fill, and one cell in the open.
const std::vector<std::pair<int, int>> kLoneCells{{1, 1}, {38, 1}, {1, 38}, {38, 38}, {20, 20}};

TEST_P(LoneRoofs, FollowTheCameraAndComeBackAfterARestart) {
  const Lone c = GetParam();
  startOn(kLoneCells);
  for (auto [x, z] : kLoneCells) roofOn(x, z, c.code, c.facing);
  for (auto [x, z] : kLoneCells) {
    EXPECT_EQ(code(x, 2, z), c.code) << x << ", " << z;
    EXPECT_EQ(look(x, z), c.look) << x << ", " << z;
  }
  EXPECT_RULES_HOLD();
  reopen();
  for (auto [x, z] : kLoneCells) EXPECT_EQ(look(x, z), c.restarted) << x << ", " << z;
  EXPECT_RULES_HOLD();
}

// Roof A: facing 0 and 2 ask for the ridge along Z, 1 and 3 along X. Roof B: with
// both sides of its axis free it falls toward the minus side. A lone roof C falls
// toward the camera's facing, and takes the facing of each start again.
INSTANTIATE_TEST_SUITE_P(
    , LoneRoofs,
    ::testing::Values(Lone{102, 0, "roof0 y0 trims 02 axis 0", "roof0 y0 trims 02 axis 0"},
                      Lone{102, 1, "roof0 y90 trims 13 axis 1", "roof0 y90 trims 13 axis 1"},
                      Lone{102, 2, "roof0 y0 trims 02 axis 0", "roof0 y0 trims 02 axis 0"},
                      Lone{102, 3, "roof0 y90 trims 13 axis 1", "roof0 y90 trims 13 axis 1"},
                      Lone{101, 0, "roof1 y90 trims 02 tile0 axis 0", "roof1 y90 trims 02 tile0 axis 0"},
                      Lone{101, 1, "roof1 y0 trims 13 tile0 axis 1", "roof1 y0 trims 13 tile0 axis 1"},
                      Lone{101, 2, "roof1 y90 trims 02 tile0 axis 0", "roof1 y90 trims 02 tile0 axis 0"},
                      Lone{101, 3, "roof1 y0 trims 13 tile0 axis 1", "roof1 y0 trims 13 tile0 axis 1"},
                      Lone{100, 0, "roof1 y0 trims 13 tile0", "roof1 y180 trims 13 tile0"},
                      Lone{100, 1, "roof1 y90 trims 02 tile0", "roof1 y180 trims 13 tile0"},
                      Lone{100, 2, "roof1 y180 trims 13 tile0", "roof1 y180 trims 13 tile0"},
                      Lone{100, 3, "roof1 y270 trims 02 tile0", "roof1 y180 trims 13 tile0"}),
    [](const auto& info) {
      return std::string(info.param.code == 102 ? "A" : info.param.code == 101 ? "B" : "C") + "facing" +
             std::to_string(info.param.facing);
    });

TEST_F(RoofShapes, TheChosenTileShowsOnRoofsBAndCButNotOnA) {
  startOn({{10, 10}, {12, 10}, {14, 10}});
  roofOn(10, 10, 101, 2, 3);
  roofOn(12, 10, 100, 2, 4);
  roofOn(14, 10, 102, 2, 2);
  EXPECT_EQ(look(10, 10), "roof1 y90 trims 02 tile3 axis 0");
  EXPECT_EQ(look(12, 10), "roof1 y180 trims 13 tile4");
  EXPECT_EQ(look(14, 10), "roof0 y0 trims 02 axis 0");
  EXPECT_EQ(admin().town.specials(14, 2, 10), 2) << "roof A keeps its special in the grid";
  reopen();
  EXPECT_EQ(look(10, 10), "roof1 y90 trims 02 tile3 axis 0");
  EXPECT_EQ(look(12, 10), "roof1 y180 trims 13 tile4");
}

// ---- refusals ----

TEST_F(RoofShapes, RoofsAAndBWithNoFreeSideAreRefusedWithoutACrownOrAChange) {
  // A plus of blocks: every side of the middle cell has a block under it.
  startOn({{10, 10}, {11, 10}, {9, 10}, {10, 11}, {10, 9}});
  const auto files = [this] {
    std::map<std::string, std::string> out;
    for (const char* f : {"cubesByt.ply", "colors.ply", "specials.ply", "rotations.ply"}) {
      std::ifstream in(saveDir() / f, std::ios::binary);
      out[f] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  };
  const auto before = files();
  const int crowns = admin().economy.crowns;
  const int64_t bound = admin().economy.goldCost;
  for (int kind : {102, 101}) {
    for (int facing : {2, 3}) {
      roofOn(10, 10, kind, facing);
      EXPECT_EQ(code(10, 2, 10), 0) << kind << " at facing " << facing;
      EXPECT_EQ(piece(10, 2, 10), nullptr);
      EXPECT_EQ(admin().economy.crowns, crowns);
      EXPECT_EQ(admin().economy.goldCost, bound);
      EXPECT_FALSE(admin().town.building) << "a refused roof holds no build";
      EXPECT_EQ(files(), before);
    }
  }
  // A roof C needs no free side.
  roofOn(10, 10, 100);
  EXPECT_EQ(look(10, 10), "roof1 y180 trims 13 tile0");
  EXPECT_EQ(admin().economy.crowns, crowns + 1);
}

// ---- layouts ----

// A step of a player. Cells are offsets from (10, 10); roofs, railings and
// removals are at level 2 unless said otherwise.
struct Step {
  char what;  // A B C roofs, R railing, # block, - removal, _ removal of the block at level 1
  int x, z;
  int facing = 2;
};

struct Layout {
  const char* name;
  std::vector<std::pair<int, int>> blocks;  // one storey, on decks
  std::vector<std::pair<int, int>> decks;   // decks with nothing on them
  std::vector<Step> steps;
  std::map<std::pair<int, int>, std::string> looks;  // "" for an empty cell
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class RoofLayouts : public RoofShapes, public ::testing::WithParamInterface<Layout> {
 protected:
  static constexpr int kO = 10;

  void play(const Step& s) {
    const int x = kO + s.x, z = kO + s.z;
    switch (s.what) {
      case 'A': roofOn(x, z, 102, s.facing); break;
      case 'B': roofOn(x, z, 101, s.facing); break;
      case 'C': roofOn(x, z, 100, s.facing); break;
      case 'R': roofOn(x, z, 49, s.facing); break;
      case '#':
        tool(54, 7);
        ASSERT_TRUE(tapAndSettle({x, code(x, 1, z) ? 1 : 0, z}, 0, 1, 0));
        break;
      case '-': remove({x, 2, z}); break;
      case '_': remove({x, 1, z}); break;
      default: FAIL() << "no step " << s.what;
    }
  }
  void expectLooks(const Layout& l, const char* when) {
    for (auto& [cell, want] : l.looks) {
      const int x = kO + cell.first, z = kO + cell.second;
      if (want.empty())
        EXPECT_EQ(code(x, 2, z), 0) << l.name << " " << when << " at " << cell.first << ", " << cell.second;
      else
        EXPECT_EQ(look(x, z), want) << l.name << " " << when << " at " << cell.first << ", " << cell.second;
    }
    EXPECT_RULES_HOLD() << when;
  }
};

TEST_P(RoofLayouts, TakeTheirShapeAndKeepItAfterARestart) {
  const Layout& l = GetParam();
  std::vector<std::pair<int, int>> blocks, decks;
  for (auto [x, z] : l.blocks) blocks.push_back({kO + x, kO + z});
  for (auto [x, z] : l.decks) decks.push_back({kO + x, kO + z});
  startOn(blocks, decks);
  for (const Step& s : l.steps) play(s);
  expectLooks(l, "built");
  reopen();
  expectLooks(l, "after a restart");
}

const std::string kLoneC = "roof1 y180 trims 13 tile0";

std::string A(int axis, const char* trims) {
  return "roof0 y" + std::to_string(axis * 90) + " trims " + trims + " axis " + std::to_string(axis);
}
std::string B(int yaw, const char* trims, int axis) {
  return "roof1 y" + std::to_string(yaw) + " trims " + trims + " tile0 axis " + std::to_string(axis);
}
std::string slope(int yaw, const char* trims) { return "roof1 y" + std::to_string(yaw) + " trims " + trims + " tile0"; }
std::string joint(int model, int yaw, const char* trims = "-") {
  return "roof" + std::to_string(model) + " y" + std::to_string(yaw) + " trims " + trims;
}

std::vector<std::pair<int, int>> square(int n) {
  std::vector<std::pair<int, int>> out;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) out.push_back({x, z});
  return out;
}
std::vector<Step> roofsC(const std::vector<std::pair<int, int>>& cells) {
  std::vector<Step> out;
  for (auto [x, z] : cells) out.push_back({'C', x, z});
  return out;
}
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::pair<int, int>> kRing{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
const std::vector<std::pair<int, int>> kNotch{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}};

const std::map<std::pair<int, int>, std::string> kNotchLooks{
    {{0, 0}, joint(2, 90)},      {{1, 0}, slope(0, "-")}, {{2, 0}, joint(2, 0)},
    {{0, 1}, slope(90, "-")},    {{1, 1}, joint(4, 180)}, {{2, 1}, joint(2, 270)},
    {{0, 2}, joint(2, 180)},     {{1, 2}, joint(2, 270)}, {{2, 2}, ""}};

INSTANTIATE_TEST_SUITE_P(
    , RoofLayouts,
    ::testing::Values(
        // ---- roof A ----
        Layout{"RowOfAAlongItsRidge", {{0, 0}, {0, 1}, {0, 2}}, {}, {{'A', 0, 0}, {'A', 0, 1}, {'A', 0, 2}},
               {{{0, 0}, A(0, "0")}, {{0, 1}, A(0, "-")}, {{0, 2}, A(0, "2")}}},
        Layout{"RowOfAComesApart",
               {{0, 0}, {0, 1}, {0, 2}},
               {},
               {{'A', 0, 0}, {'A', 0, 1}, {'A', 0, 2}, {'-', 0, 1}},
               {{{0, 0}, A(0, "02")}, {{0, 1}, ""}, {{0, 2}, A(0, "02")}}},
        // Facing 2 asks for the ridge along Z; blocks under both X sides make it turn.
        Layout{"RowOfAAcrossTheCameraTurns", {{0, 0}, {1, 0}, {2, 0}}, {}, {{'A', 0, 0}, {'A', 1, 0}, {'A', 2, 0}},
               {{{0, 0}, A(1, "3")}, {{1, 0}, A(1, "-")}, {{2, 0}, A(1, "1")}}},
        Layout{"RailingOnAGable", {{0, 0}, {0, 1}}, {}, {{'A', 0, 0}, {'R', 0, 1}}, {{{0, 0}, A(0, "0")}}},
        Layout{"RailingFirstThenA", {{0, 0}, {0, 1}}, {}, {{'R', 0, 1}, {'A', 0, 0}}, {{{0, 0}, A(0, "0")}}},
        Layout{"RailingGoesFromAGable", {{0, 0}, {0, 1}}, {}, {{'A', 0, 0}, {'R', 0, 1}, {'-', 0, 1}},
               {{{0, 0}, A(0, "02")}}},
        Layout{"BlockOnAGableKeepsTheAxis", {{0, 0}, {0, 1}}, {}, {{'A', 0, 0}, {'#', 0, 1}}, {{{0, 0}, A(0, "0")}}},
        Layout{"BlockGoesFromAGable", {{0, 0}, {0, 1}}, {}, {{'A', 0, 0}, {'#', 0, 1}, {'-', 0, 1}},
               {{{0, 0}, A(0, "02")}}},
        // A block one level below a free side turns the roof to the other axis...
        Layout{"BlockBelowAFreeSideTurnsA", {{0, 0}}, {{1, 0}}, {{'A', 0, 0}, {'#', 1, 0}}, {{{0, 0}, A(1, "13")}}},
        // ...or removes it when that axis is not free either; it stays gone.
        Layout{"BlockBelowAFreeSideRemovesA", {{0, 0}, {0, 1}}, {{1, 0}}, {{'A', 0, 0}, {'#', 1, 0}}, {{{0, 0}, ""}}},
        // ---- roof B ----
        Layout{"BOnALineOfBlocksTurns", {{-1, 0}, {0, 0}, {1, 0}}, {}, {{'B', 0, 0}}, {{{0, 0}, B(0, "13", 1)}}},
        Layout{"BFallsTowardItsOneFreeSide", {{-1, 0}, {0, 0}}, {}, {{'B', 0, 0}}, {{{0, 0}, B(270, "02", 0)}}},
        // The block under its minus side goes: the minus side wins again.
        Layout{"BlockGoesBelowB", {{-1, 0}, {0, 0}}, {}, {{'B', 0, 0}, {'_', -1, 0}}, {{{0, 0}, B(90, "02", 0)}}},
        // The same when a block at the roof's own level goes over open water.
        Layout{"BlockGoesBesideB",
               {{-1, 0}, {0, 0}},
               {},
               {{'#', -1, 0}, {'_', -1, 0}, {'B', 0, 0}, {'-', -1, 0}},
               {{{0, 0}, B(90, "02", 0)}}},
        Layout{"BBesideAGable", {{0, 0}, {0, 1}}, {}, {{'A', 0, 0}, {'B', 0, 1}},
               {{{0, 0}, A(0, "0")}, {{0, 1}, B(90, "2", 0)}}},
        Layout{"BGoesFromAGable", {{0, 0}, {0, 1}}, {}, {{'A', 0, 0}, {'B', 0, 1}, {'-', 0, 1}},
               {{{0, 0}, A(0, "02")}}},
        // A roof B leaning against a gable hides it as a roof would along it.
        Layout{"BSlopeAgainstAGable", {{0, 0}, {1, 0}}, {}, {{'A', 0, 0, 1}, {'B', 1, 0}},
               {{{0, 0}, A(1, "3")}, {{1, 0}, B(270, "02", 0)}}},
        Layout{"BBesideBAlongTheTrims", {{0, 0}, {0, 1}}, {}, {{'B', 0, 0}, {'B', 0, 1}},
               {{{0, 0}, B(90, "0", 0)}, {{0, 1}, B(90, "2", 0)}}},
        Layout{"RailingBesideB", {{0, 0}, {0, 1}}, {}, {{'B', 0, 0}, {'R', 0, 1}}, {{{0, 0}, B(90, "0", 0)}}},
        // ---- roof C ----
        Layout{"CAgainstABlock", {{0, 0}, {1, 0}}, {}, {{'#', 1, 0}, {'C', 0, 0}}, {{{0, 0}, slope(90, "02")}}},
        Layout{"CWhenTheBlockGoes", {{0, 0}, {1, 0}}, {}, {{'#', 1, 0}, {'C', 0, 0}, {'-', 1, 0}},
               {{{0, 0}, kLoneC}}},
        Layout{"TwoC", {{0, 0}, {1, 0}}, {}, roofsC({{0, 0}, {1, 0}}),
               {{{0, 0}, slope(90, "02")}, {{1, 0}, slope(270, "02")}}},
        Layout{"PyramidOfFourC", square(2), {}, roofsC(square(2)),
               {{{0, 0}, joint(2, 90)}, {{1, 0}, joint(2, 0)}, {{0, 1}, joint(2, 180)}, {{1, 1}, joint(2, 270)}}},
        Layout{"NineCWithAFlatMiddle", square(3), {}, roofsC(square(3)),
               {{{0, 0}, joint(2, 90)},
                {{1, 0}, slope(0, "-")},
                {{2, 0}, joint(2, 0)},
                {{0, 1}, slope(90, "-")},
                {{1, 1}, joint(3, 0)},
                {{2, 1}, slope(270, "-")},
                {{0, 2}, joint(2, 180)},
                {{1, 2}, slope(180, "-")},
                {{2, 2}, joint(2, 270)}}},
        Layout{"RowOfCAlongX", {{0, 0}, {1, 0}, {2, 0}}, {}, roofsC({{0, 0}, {1, 0}, {2, 0}}),
               {{{0, 0}, slope(90, "02")}, {{1, 0}, joint(3, 0)}, {{2, 0}, slope(270, "02")}}},
        Layout{"RowOfCAlongZ", {{0, 0}, {0, 1}, {0, 2}}, {}, roofsC({{0, 0}, {0, 1}, {0, 2}}),
               {{{0, 0}, slope(0, "13")}, {{0, 1}, joint(3, 0)}, {{0, 2}, slope(180, "13")}}},
        Layout{"LOfC", {{0, 0}, {1, 0}, {1, 1}}, {}, roofsC({{0, 0}, {1, 0}, {1, 1}}),
               {{{0, 0}, joint(2, 90, "2")}, {{1, 0}, joint(2, 0)}, {{1, 1}, joint(2, 270, "3")}}},
        Layout{"LOfCBuiltFromTheCorner", {{0, 0}, {1, 0}, {1, 1}}, {}, roofsC({{1, 0}, {1, 1}, {0, 0}}),
               {{{0, 0}, joint(2, 90, "2")}, {{1, 0}, joint(2, 0)}, {{1, 1}, joint(2, 270, "3")}}},
        Layout{"RingOfCAroundACourt", kRing, {}, roofsC(kRing),
               {{{0, 0}, joint(2, 90)},
                {{1, 0}, joint(3, 0)},
                {{2, 0}, joint(2, 0)},
                {{0, 1}, joint(3, 0)},
                {{2, 1}, joint(3, 0)},
                {{0, 2}, joint(2, 180)},
                {{1, 2}, joint(3, 0)},
                {{2, 2}, joint(2, 270)}}},
        Layout{"InnerCornerOfC", kNotch, {}, roofsC(kNotch), kNotchLooks},
        // A block on the open corner closes it; when it goes, the inner corner opens.
        Layout{"InnerCornerOpensWhenABlockGoes", square(3), {}, std::vector<Step>{{'#', 2, 2}} + roofsC(kNotch) +
                                                                     std::vector<Step>{{'-', 2, 2}},
               kNotchLooks},
        Layout{"CornerFollowsABlockOnTheDiagonal", {{0, 0}, {1, 0}, {0, 1}}, {},
               roofsC({{0, 0}, {1, 0}}) + std::vector<Step>{{'#', 0, 1}},
               {{{0, 0}, joint(2, 90)}, {{1, 0}, joint(2, 0, "2")}}},
        Layout{"CornerUndoneWhenTheBlockGoes", {{0, 0}, {1, 0}, {0, 1}}, {},
               roofsC({{0, 0}, {1, 0}}) + std::vector<Step>{{'#', 0, 1}, {'-', 0, 1}},
               {{{0, 0}, slope(90, "02")}, {{1, 0}, slope(270, "02")}}},
        // A roof A never closes a face of a roof C; its gable hides against it.
        Layout{"CBesideAGable", {{0, 0}, {0, 1}}, {}, {{'A', 0, 0}, {'C', 0, 1}}, {{{0, 0}, A(0, "0")}, {{0, 1}, kLoneC}}},
        Layout{"CGoesFromAGable", {{0, 0}, {0, 1}}, {}, {{'A', 0, 0}, {'C', 0, 1}, {'-', 0, 1}},
               {{{0, 0}, A(0, "02")}}},
        // A roof B closes the face of a roof C whichever way it leans.
        Layout{"BBesideC", {{0, 0}, {1, 0}}, {}, {{'C', 1, 0}, {'B', 0, 0}},
               {{{0, 0}, B(90, "02", 0)}, {{1, 0}, slope(270, "02")}}},
        Layout{"CBesideB", {{0, 0}, {1, 0}}, {}, {{'B', 0, 0}, {'C', 1, 0}},
               {{{0, 0}, B(90, "02", 0)}, {{1, 0}, slope(270, "02")}}},
        Layout{"BOnTheTrimSideOfC", {{0, 0}, {0, 1}}, {}, {{'C', 0, 1}, {'B', 0, 0}},
               {{{0, 0}, B(90, "0", 0)}, {{0, 1}, slope(180, "13")}}},
        Layout{"CWhenBGoes", {{0, 0}, {1, 0}}, {}, {{'C', 1, 0}, {'B', 0, 0}, {'-', 0, 0}}, {{{1, 0}, kLoneC}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pieces_test
