// The scripted mode's state dump shows what each piece shows.
#include <algorithm>
#include <cctype>

#include "game/state_dump.hpp"
#include "pieces_view.hpp"

namespace pieces_test {
namespace {

using Dump = PiecesGame;

// The dump without its layout, so entries read on one line.
std::string compact(std::string s) {
  // The lambda takes unsigned char because isspace is undefined for negative values. Spaces inside
  // names go too, so the entries below are written without them.
  s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
  return s;
}

TEST_F(Dump, PiecesShowTheirVisiblePartsAndTheEffectsStillShowing) {
  platform(5, 5);
  platform(6, 5);
  // The special is built facing side 1, and the next block then covers that side. The dump must
  // still give special 2 and rotation 1 although that wall reads null.
  admin().tools.rotation = 1;
  blockOn(5, 1, 5, 53, 7, 2);
  beside({5, 1, 5}, 1, 56, 4);  // over the second deck
  blockOn(5, 2, 5, 50, 1);
  beside({5, 2, 5}, 0, 50, 1);  // overhangs the open water
  tool(49);
  // The railing lands at (6, 2, 5), next to the block at (5, 2, 5), so its side 3 is false.
  ASSERT_TRUE(tapAndSettle({6, 1, 5}, 0, 1, 0));
  platform(5, 7);
  tool(2, 9);
  ASSERT_TRUE(tapAndSettle({5, 0, 7}, 0, 1, 0));

  const std::string j = compact(qh::game::stateJson(engine(), admin()));
  // Entries are matched as plain text, so the order of the keys counts as well as their values. In
  // the first, the deck at (6, 5) takes away face 1 and the two pillars on the shared edge.
  const std::vector<std::pair<const char*, std::string>> entries = {
      {"deck beside another", R"("kind":"platform","X":5,"Y":0,"Z":5,"floor":true,"faces":[true,false,true,true],"pillars":[true,false,false,true])"},
      {"block with its special on face 1, a block beside it there",
       R"("X":5,"Y":1,"Z":5,"type":53,"color":7,"special":2,"rotation":1,"floor":false,"walls":[{"model":"wall3","color":7,"special":false},null,{"model":"wall3","color":7,"special":false},{"model":"wall3","color":7,"special":false}],"beams":[true,false,true,true],"posts":[true,true,true,true],"supports":[])"},
      {"block on a support to the water",
       R"("X":5,"Y":2,"Z":4,"type":50,"color":1,"special":0,"rotation":0,"floor":true,"walls":[{"model":"wall0","color":1,"special":false},{"model":"wall0","color":1,"special":false},null,{"model":"wall0","color":1,"special":false}],"beams":[true,true,false,true],"posts":[true,true,true,true],"supports":[{"model":"plataform1","Y":1},{"model":"plataform2","Y":0}])"},
      {"railing", R"("kind":"railing","X":6,"Y":2,"Z":5,"sides":[true,true,true,false],"posts":[true,true,true,true])"},
      {"ornament", R"("kind":"ornament","X":5,"Y":1,"Z":7,"type":2,"model":"ornament1","color":9)"},
  };
  for (auto& [what, entry] : entries) EXPECT_NE(j.find(entry), std::string::npos) << what << "\n" << entry;
  // Only the first effect is looked at; it must be smoke from the builds just finished.
  EXPECT_NE(j.find(R"("effects":[{"model":"smokePref")"), std::string::npos);

  // 4.5 seconds outlast the debris too, which is gone after about 4.1.
  h().advance(4.5);
  EXPECT_NE(compact(qh::game::stateJson(engine(), admin())).find(R"("effects":[])"), std::string::npos);
}

}  // namespace
}  // namespace pieces_test
