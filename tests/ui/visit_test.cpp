// Sharing a town, visiting one, and photo mode, as a player does them: the share
// button hands on a code that rebuilds the same town, a visit never touches the
// player's own files, and photo mode hides the interface until a tap on the town.
#include <fstream>
#include <map>
#include <sstream>

#include "save/town_code.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

class Visits : public GameFixture {
 protected:
  ~Visits() override { Admin::endVisit(); }

  void SetUp() override {
    bootReady();
    if (admin().tutorial) admin().tutorial->setActive(false);
    admin().goldTotal = 1'000'000;
  }
  // A little town of the player's own: two decks and a block.
  void buildOwnTown() {
    pressButton("buttonWall");
    tapSea(5, 5);
    waitBuild();
    tapSea(6, 5);
    waitBuild();
    tapFace(5, 0, 5, 0, 1, 0);
    waitBuild();
  }
  std::string shareFromMenu() {
    admin().openObject(admin().PanelMenu, 0.2);
    advance(0.3);
    EXPECT_TRUE(pressButton("buttonShareTown"));
    h().runFrames(1);
    const auto& codes = h().platform.sharing.sharedCodes;
    return codes.empty() ? std::string() : codes.back();
  }
  // Every file of the save folder, byte for byte.
  std::map<std::string, std::string> files() {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(saveDir())) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      out[e.path().filename().string()] = s.str();
    }
    return out;
  }
  std::string notice() {
    Admin& a = admin();
    return a.PanelToast && a.PanelToast->activeSelf() && a.textToast ? a.textToast->key : std::string();
  }
};

TEST_F(Visits, TheShareButtonHandsOnACodeOfThisVeryTown) {
  buildOwnTown();
  const std::string code = shareFromMenu();
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(notice(), "share.copied");
  const auto d = towncode::decode(code);
  ASSERT_TRUE(d.town) << towncode::message(d.error);
  EXPECT_EQ(d.town->cubesByt.data, admin().cubesByt.data);
  EXPECT_EQ(d.town->colors.data, admin().colors.data);

  h().platform.sharing.refuse = true;  // nowhere to put it
  shareFromMenu();
  EXPECT_EQ(notice(), "share.failed");
}

TEST_F(Visits, AVisitShowsTheSharedTownAndNeverTouchesTheOwnOne) {
  buildOwnTown();
  const auto ownCells = admin().cubesByt.data;
  // A friend's town: one deck far away with a roof on a block.
  towncode::Town friendTown;
  friendTown.cubesByt(20, 0, 20) = 50;
  friendTown.cubesByt(20, 1, 20) = 57;
  friendTown.colors(20, 1, 20) = 4;
  friendTown.cubesByt(20, 2, 20) = 100;
  const std::string code = towncode::encode(friendTown.cubesByt, friendTown.colors,
                                            friendTown.specials, friendTown.rotations);
  const auto before = files();

  ASSERT_EQ(Admin::startVisit("https://example.org/#visit=" + code, saveDir()), towncode::Error::none);
  restart();
  advance(1.2);
  Admin& a = admin();
  EXPECT_TRUE(a.visiting);
  EXPECT_EQ(a.cubesByt.data, friendTown.cubesByt.data);
  EXPECT_EQ(a.crowns, 3);
  EXPECT_TRUE(shown("PanelVisit"));
  EXPECT_FALSE(shown("PanelGame"));
  EXPECT_FALSE(shown("PanelLoad"));
  // Taps build nothing, time earns nothing, and no file of the player's changes.
  a.type = 50;
  a.select = false;
  tapFace(20, 0, 20, 1, 0, 0);
  tapSea(22, 22);
  advance(45);
  EXPECT_EQ(admin().cubesByt.data, friendTown.cubesByt.data);
  EXPECT_EQ(files(), before);

  ASSERT_TRUE(pressButton("buttonBackHome"));
  h().runFrames(2);
  advance(1.2);
  EXPECT_FALSE(admin().visiting);
  EXPECT_EQ(admin().cubesByt.data, ownCells);
  EXPECT_TRUE(shown("PanelGame"));
  // Home again, the game saves as before.
  pressButton("buttonWall");
  tapSea(9, 9);
  waitBuild();
  EXPECT_NE(files(), before);
}

TEST_F(Visits, ABrokenCodeIsRefusedAndChangesNothing) {
  buildOwnTown();
  const auto before = files();
  const std::string good = shareFromMenu();
  for (const std::string& bad : {std::string("not a code"), good.substr(0, good.size() - 3),
                                 std::string(200000, 'A')}) {
    EXPECT_NE(Admin::startVisit(bad, saveDir()), towncode::Error::none) << bad.substr(0, 20);
    EXPECT_FALSE(Admin::visitPending());
  }
  restart();
  advance(1.2);
  EXPECT_FALSE(admin().visiting);
  EXPECT_EQ(files()["cubesByt.ply"], before.at("cubesByt.ply"));
}

TEST_F(Visits, PhotoModeHidesTheInterfaceUntilATapOnTheTown) {
  buildOwnTown();
  const int crowns = admin().crowns;
  ASSERT_TRUE(pressButton("buttonPhoto"));
  h().runFrames(1);
  EXPECT_TRUE(admin().photoMode);
  EXPECT_FALSE(shown("PanelGame"));
  EXPECT_FALSE(shown("PanelResourses"));
  EXPECT_TRUE(shown("PanelPhoto"));
  // A drag frames the town and stays in photo mode.
  drag({640, 300}, {500, 300});
  EXPECT_TRUE(admin().photoMode);
  ASSERT_TRUE(pressButton("buttonShutter"));
  h().runFrames(1);
  EXPECT_EQ(h().platform.sharing.photos, 1);
  EXPECT_EQ(notice(), "photo.saved");
  EXPECT_TRUE(shown("PanelPhoto"));
  // A tap on the sea only leaves photo mode.
  admin().type = 50;
  admin().select = false;
  tapSea(12, 12);
  waitBuild();
  EXPECT_FALSE(admin().photoMode);
  EXPECT_TRUE(shown("PanelGame"));
  EXPECT_EQ(admin().crowns, crowns);
  // The close button leaves it too.
  pressButton("buttonPhoto");
  h().runFrames(1);
  ASSERT_TRUE(pressButton("leavePhoto"));
  h().runFrames(1);
  EXPECT_FALSE(admin().photoMode);
}

}  // namespace
}  // namespace qh::test
