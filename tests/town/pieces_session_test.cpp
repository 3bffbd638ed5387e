// Long seeded sessions of random taps on a small patch of sea: after every tap the
// town keeps its rules, and after a restart from the save it looks the same.
#include <random>

#include "pieces_view.hpp"

namespace pieces_test {
namespace {

class Sessions : public PiecesGame, public ::testing::WithParamInterface<uint32_t> {
 protected:
  static constexpr int kLo = 3, kHi = 6, kTop = 5;  // the patch and its height
  std::mt19937 rng{GetParam()};

  int pick(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }
  bool chance(int percent) { return pick(100) < percent; }
  bool inPatch(int x, int y, int z) { return x >= kLo && x <= kHi && z >= kLo && z <= kHi && y <= kTop; }

  std::vector<CellId> piecesInPatch() {
    std::vector<CellId> out;
    for (int x = kLo; x <= kHi; ++x)
      for (int y = 0; y <= kTop; ++y)
        for (int z = kLo; z <= kHi; ++z) {
          const int c = code(x, y, z);
          if (c != 0) out.push_back({x, y, z});
        }
    return out;
  }

  // One tap of a player: returns what was done, for the failure message.
  std::string step() {
    std::vector<CellId> pieces = piecesInPatch();
    if (pieces.empty() || chance(12)) {
      const int x = kLo + pick(kHi - kLo + 1), z = kLo + pick(kHi - kLo + 1);
      tool(50);
      seaTap(x, z);
      settle();
      return "sea tap at " + std::to_string(x) + ", " + std::to_string(z);
    }
    const CellId p = pieces[static_cast<size_t>(pick(static_cast<int>(pieces.size())))];
    const bool ornament = code(p.x, p.y, p.z) < 49;
    const int kind = ornament ? 0 : pick(100);
    if (kind < 20) {
      remove(p);
      return "removal at " + describe(p);
    }
    if (kind < 70)
      tool(static_cast<uint8_t>(50 + pick(12)), static_cast<uint8_t>(pick(12)),
           chance(25) ? static_cast<uint8_t>(1 + pick(5)) : uint8_t{0});
    else if (kind < 78)
      tool(49);
    else if (kind < 88)
      tool(static_cast<uint8_t>(100 + pick(3)), static_cast<uint8_t>(pick(12)));
    else
      tool(static_cast<uint8_t>(1 + pick(4)), static_cast<uint8_t>(pick(12)));
    // A side face or the top, as the piece has them.
    std::vector<std::array<int, 3>> faces;
    for (int f = 0; f < 4; ++f) faces.push_back({kDX[f], 0, kDZ[f]});
    faces.push_back({0, 1, 0});
    auto [ox, oy, oz] = faces[static_cast<size_t>(pick(5))];
    if (!hasFace(p, ox, oy, oz) || !inPatch(p.x + ox, p.y + oy, p.z + oz)) return "nothing";
    tapFace(p.x, p.y, p.z, ox, oy, oz);
    // Sometimes the camera turns to another side while the box stands.
    if (admin().town.building && chance(30)) {
      h().advance(1.0);
      admin().tools.rotation = static_cast<uint8_t>(pick(4));
    }
    settle();
    return "tool " + std::to_string(admin().tools.type) + " on face (" + std::to_string(ox) + ", " +
           std::to_string(oy) + ", " + std::to_string(oz) + ") of " + describe(p);
  }
  static std::string describe(CellId c) {
    std::ostringstream s;
    s << c;
    return s.str();
  }
};

TEST_P(Sessions, EveryTapKeepsTheTownWholeAndARestartShowsItTheSame) {
  size_t most = 0;
  for (int i = 0; i < 250; ++i) {
    const std::string did = step();
    most = std::max(most, piecesInPatch().size());
    const std::vector<std::string> broken = brokenRules(admin());
    ASSERT_EQ(broken, std::vector<std::string>{}) << "step " << i << ": " << did << "\n" << viewTown(admin());
  }
  EXPECT_GT(most, 15u) << "the session built too little to prove much";
  const TownView seen = viewTown(admin());
  h().advance(4.5);
  EXPECT_EQ(effects(), 0) << "effects pile up";
  reopen();
  EXPECT_EQ(viewTown(admin()), seen);
  EXPECT_EQ(brokenRules(admin()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Seeds, Sessions, ::testing::Values(11u, 2027u, 90210u));

}  // namespace
}  // namespace pieces_test
