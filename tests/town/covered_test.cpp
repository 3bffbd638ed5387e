// The decks a block stands on are marked covered, so the renderer leaves them
// out: after every kind of change the marks are where the blocks are, on
// nothing else, and the state dump reads the same with them as without.
#include <functional>

#include "game/state_dump.hpp"
#include "pieces_view.hpp"

namespace pieces_test {
namespace {

using Covered = PiecesGame;

// Decks whose renderers are all left out, and any other part that is.
std::set<std::pair<int, int>> coveredDecks(Admin& a, std::vector<std::string>& others) {
  std::set<std::pair<int, int>> decks;
  std::set<const qh::MeshRenderer*> deckParts;
  for (int x = 0; x < Town::GX; ++x)
    for (int z = 0; z < Town::GZ; ++z) {
      GameObject* o = a.town.cubesByt(x, 0, z) != 0 ? a.town.cubes(x, 0, z).get() : nullptr;
      auto* p = o ? o->getComponent<cube0>() : nullptr;
      if (!p || !p->floor) continue;
      bool all = true;
      for (qh::MeshRenderer* r : p->floor->getComponentsInChildren<qh::MeshRenderer>()) {
        all = all && r->covered();
        deckParts.insert(r);
      }
      if (all) decks.insert({x, z});
    }
  for (const qh::MeshRenderer* r : a.engine().meshRenderers())
    if (r->covered() && !deckParts.count(r) && !r->gameObject().destroyRequested())
      others.push_back(r->gameObject().name());
  return decks;
}

TEST_F(Covered, MarksFollowEveryChangeOfTheBlocksOnTheDecks) {
  using Decks = std::set<std::pair<int, int>>;
  struct Step {
    const char* what;
    std::function<void()> act;
    Decks covered;
  };
  auto undo = [this] {
    ASSERT_TRUE(pressButton("buttonUndo"));
    h().runFrames(1);
  };
  auto redo = [this] {
    ASSERT_TRUE(pressButton("buttonRedo"));
    h().runFrames(1);
  };
  const std::vector<Step> steps = {
      {"three decks", [&] { platform(5, 5), platform(6, 5), platform(5, 6); }, {}},
      {"a block on one", [&] { blockOn(5, 1, 5, 52, 3); }, {{5, 5}}},
      {"a window block beside it", [&] { beside({5, 1, 5}, 1, 57, 4); }, {{5, 5}, {6, 5}}},
      {"a door around the corner", [&] { blockOn(5, 1, 6, 50, 2, 1); }, {{5, 5}, {6, 5}, {5, 6}}},
      {"a second storey", [&] { blockOn(5, 2, 5, 55, 1); }, {{5, 5}, {6, 5}, {5, 6}}},
      {"a storey over the water", [&] { beside({5, 2, 5}, 0, 50, 1); }, {{5, 5}, {6, 5}, {5, 6}}},
      {"the window block removed", [&] { remove({6, 1, 5}); }, {{5, 5}, {5, 6}}},
      {"undone", undo, {{5, 5}, {6, 5}, {5, 6}}},
      {"redone", redo, {{5, 5}, {5, 6}}},
      {"the door removed", [&] { remove({5, 1, 6}); }, {{5, 5}}},
      {"an ornament on the freed deck", [&] {
         tool(2, 9);
         ASSERT_TRUE(tapAndSettle({5, 0, 6}, 0, 1, 0));
       }, {{5, 5}}},
      {"opened again from the save", [&] { reopen(); }, {{5, 5}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    std::vector<std::string> others;
    EXPECT_EQ(coveredDecks(admin(), others), s.covered);
    EXPECT_EQ(others, std::vector<std::string>{}) << "parts left out that are not decks under blocks";
    EXPECT_RULES_HOLD();
  }

  // The marks are the renderer's business only: the dump reads the same without them.
  const std::string dump = qh::game::stateJson(engine(), admin());
  for (qh::MeshRenderer* r : engine().meshRenderers()) r->setCovered(false);
  EXPECT_EQ(qh::game::stateJson(engine(), admin()), dump);
}

}  // namespace
}  // namespace pieces_test
