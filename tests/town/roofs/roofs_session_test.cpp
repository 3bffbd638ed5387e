// Seeded sessions with the roof tool on a small patch of blocks: roofs of every
// kind, railings, blocks beside and under them, removals and camera turns. At
// every few taps the town is closed and opened again, and the rebuilt town must
// show each roof as the live one did: model, yaw, trims, tile, axis, and crowns.
#include <random>

#include "roofs_view.hpp"

namespace pieces_test {
namespace {

class RoofSessions : public PiecesGame, public ::testing::WithParamInterface<uint32_t> {
 protected:
  static constexpr int kLo = 20, kHi = 23, kTop = 3;
  std::mt19937 rng{GetParam()};

  int pick(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }
  bool chance(int percent) { return pick(100) < percent; }

  void startPatch() {
    Admin& a = admin();
    for (int x = kLo; x <= kHi; ++x)
      for (int z = kLo; z <= kHi; ++z) {
        a.town.cubesByt(x, 0, z) = 50;
        if (chance(65)) a.town.cubesByt(x, 1, z) = 50;
      }
    qh::PlayerData::SaveCubes();
    reopen();
  }

  // Cells of the patch whose code satisfies `want`, from level `from` up.
  template <class F>
  std::vector<CellId> cells(int from, F want) {
    std::vector<CellId> out;
    for (int x = kLo; x <= kHi; ++x)
      for (int y = from; y <= kTop; ++y)
        for (int z = kLo; z <= kHi; ++z)
          if (want(code(x, y, z), x, y, z)) out.push_back({x, y, z});
    return out;
  }
  template <class T>
  T any(const std::vector<T>& v) {
    return v[static_cast<size_t>(pick(static_cast<int>(v.size())))];
  }

  std::string step() {
    const int kind = pick(100);
    if (kind < 8) {
      const int facing = pick(4);
      for (int i = 0; i < 40 && admin().tools.rotation != facing; ++i) holdRotate(0.5);
      return "camera to facing " + std::to_string(facing);
    }
    if (kind < 30) {
      auto pieces = cells(1, [](int c, int, int, int) { return c != 0; });
      if (pieces.empty()) return "nothing to remove";
      const CellId p = any(pieces);
      remove(p);
      return "removal at " + describe(p);
    }
    // A top to build on: a block (or a deck for a block) with room above.
    const bool block = kind < 48;
    auto tops = cells(block ? 0 : 1, [&](int c, int x, int y, int z) {
      return y < kTop && (c >= 50 && c <= 99) && code(x, y + 1, z) == 0;
    });
    if (tops.empty()) return "nowhere to build";
    const CellId t = any(tops);
    if (block)
      tool(static_cast<uint8_t>(50 + pick(12)), static_cast<uint8_t>(pick(12)));
    else if (chance(12))
      tool(49);
    else
      tool(static_cast<uint8_t>(100 + pick(3)), static_cast<uint8_t>(pick(12)), static_cast<uint8_t>(pick(5)));
    const int type = admin().tools.type;
    tapAndSettle(t, 0, 1, 0);
    return "tool " + std::to_string(type) + " on top of " + describe(t);
  }
  static std::string describe(CellId c) {
    std::ostringstream s;
    s << c;
    return s.str();
  }
};

TEST_P(RoofSessions, TheTownRebuiltFromTheSaveShowsEveryRoofAsItStood) {
  startPatch();
  std::string steps;
  size_t roofs = 0;
  int restarts = 0;
  for (int i = 0; i < 80; ++i) {
    const std::string did = step();
    steps += did + "\n";
    const std::vector<std::string> broken = brokenRules(admin());
    ASSERT_EQ(broken, std::vector<std::string>{}) << did << "\n" << viewTownWithRoofs(admin());
    roofs = std::max(roofs, cells(2, [](int c, int, int, int) { return c >= 100; }).size());
    // A block's build ends after its tap was saved, and roofs beside it may turn
    // or go then: open the town again right after it, and every twenty taps.
    if (did.rfind("tool 5", 0) != 0 && did.rfind("tool 6", 0) != 0 && i % 20 != 19) continue;
    const TownView seen = viewTownWithRoofs(admin(), false);
    const int crowns = admin().economy.crowns;
    reopen();
    ++restarts;
    ASSERT_EQ(viewTownWithRoofs(admin(), false), seen) << "after these taps:\n" << steps;
    EXPECT_EQ(admin().economy.crowns, crowns);
  }
  EXPECT_GT(roofs, 5u) << "the session built too few roofs to prove much";
  EXPECT_GT(restarts, 8);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoofSessions, ::testing::Values(7u, 1234u, 80808u));

}  // namespace
}  // namespace pieces_test
