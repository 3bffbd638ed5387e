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
  ~Visits() override { Visit::endVisit(); }

  void SetUp() override {
    bootReady();
    if (admin().hints.tutorial) admin().hints.tutorial->setActive(false);
    admin().economy.goldTotal = 1'000'000;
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
    admin().hints.openObject(admin().menus.PanelMenu, 0.2);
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
    return a.visit.PanelToast && a.visit.PanelToast->activeSelf() && a.visit.textToast ? a.visit.textToast->key : std::string();
  }
};

TEST_F(Visits, TheShareButtonHandsOnACodeOfThisVeryTown) {
  buildOwnTown();
  const std::string code = shareFromMenu();
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(notice(), "share.copied");
  const auto d = towncode::decode(code);
  ASSERT_TRUE(d.town) << towncode::message(d.error);
  EXPECT_EQ(d.town->cubesByt.data, admin().town.cubesByt.data);
  EXPECT_EQ(d.town->colors.data, admin().town.colors.data);

  h().platform.sharing.refuse = true;  // nowhere to put it
  shareFromMenu();
  EXPECT_EQ(notice(), "share.failed");
}

TEST_F(Visits, AVisitShowsTheSharedTownAndNeverTouchesTheOwnOne) {
  buildOwnTown();
  const auto ownCells = admin().town.cubesByt.data;
  // A friend's town: one deck far away with a roof on a block.
  towncode::Town friendTown;
  friendTown.cubesByt(20, 0, 20) = 50;
  friendTown.cubesByt(20, 1, 20) = 57;
  friendTown.colors(20, 1, 20) = 4;
  friendTown.cubesByt(20, 2, 20) = 100;
  const std::string code = towncode::encode(friendTown.cubesByt, friendTown.colors,
                                            friendTown.specials, friendTown.rotations);
  const auto before = files();

  ASSERT_EQ(Visit::startVisit("https://example.org/#visit=" + code, saveDir()), towncode::Error::none);
  restart();
  advance(1.2);
  Admin& a = admin();
  EXPECT_TRUE(a.visit.visiting);
  EXPECT_EQ(a.town.cubesByt.data, friendTown.cubesByt.data);
  EXPECT_EQ(a.economy.crowns, 3);
  EXPECT_TRUE(shown("PanelVisit"));
  EXPECT_FALSE(shown("PanelGame"));
  EXPECT_FALSE(shown("PanelLoad"));
  // Taps build nothing, time earns nothing, and no file of the player's changes.
  a.tools.type = 50;
  a.tools.select = false;
  tapFace(20, 0, 20, 1, 0, 0);
  tapSea(22, 22);
  advance(45);
  EXPECT_EQ(admin().town.cubesByt.data, friendTown.cubesByt.data);
  EXPECT_EQ(files(), before);

  ASSERT_TRUE(pressButton("buttonBackHome"));
  h().runFrames(2);
  advance(1.2);
  EXPECT_FALSE(admin().visit.visiting);
  EXPECT_EQ(admin().town.cubesByt.data, ownCells);
  EXPECT_TRUE(shown("PanelGame"));
  // Home again, the game saves as before.
  pressButton("buttonWall");
  tapSea(9, 9);
  waitBuild();
  EXPECT_NE(files(), before);
}

// A shared town of decks over the rectangle x0..x1, z0..z1, with towers of
// `storeys` blocks on its four corners.
std::string townCode(int x0, int x1, int z0, int z1, int storeys = 0) {
  towncode::Town t;
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) t.cubesByt(x, 0, z) = 50;
  for (int x : {x0, x1})
    for (int z : {z0, z1})
      for (int y = 1; y <= storeys; ++y) t.cubesByt(x, y, z) = 50;
  return towncode::encode(t.cubesByt, t.colors, t.specials, t.rotations);
}

struct FramingCase {
  const char* what;
  int x0, x1, z0, z1, storeys;
  bool pastPlayZoom;  // more than the zoom of play (6) needed
};

class VisitFraming : public Visits, public ::testing::WithParamInterface<FramingCase> {
 protected:
  Camera& camera() { return *h().engine.mainCamera(); }
  GameObject& rig() { return *find("CameraRig"); }
  // Pinches enough to reach the end of any zoom.
  void pinchAll(float from, float to) {
    for (int i = 0; i < 8; ++i) pinch({640, 360}, from, to, 10);
  }
  // How far out from the screen's middle a world point shows, as a fraction of
  // the half screen (1 on an edge), the larger of the two ways.
  float outFromMiddle(vec3 world) {
    const vec2 p = h().project(world);
    const vec2 half(h().engine.screen().width / 2.0f, h().engine.screen().height / 2.0f);
    const vec2 d = glm::abs(p - half) / half;
    return std::max(d.x, d.y);
  }
};

// A visit opens over the middle of the shared town, zoomed to show all of it
// and no further out than it needs.
TEST_P(VisitFraming, AVisitOpensShowingTheWholeTown) {
  const FramingCase c = GetParam();
  ASSERT_EQ(Visit::startVisit(townCode(c.x0, c.x1, c.z0, c.z1, c.storeys), saveDir()), towncode::Error::none);
  restart();
  advance(1.2);
  ASSERT_TRUE(admin().visit.visiting);
  EXPECT_NEAR(rig().position().x, (c.x0 + c.x1) / 2.0f, 1e-4);
  EXPECT_NEAR(rig().position().z, (c.z0 + c.z1) / 2.0f, 1e-4);
  EXPECT_EQ(rig().position().y, 1.0f);
  const float size = camera().orthographicSize;
  EXPECT_GE(size, 2.0f);
  EXPECT_EQ(size > 6.0f, c.pastPlayZoom) << "size " << size;
  // Every corner of the town's box on screen, the furthest near an edge unless
  // the town is too small for the closest zoom.
  float furthest = 0;
  for (int k = 0; k < 8; ++k) {
    const vec3 corner(k & 1 ? c.x1 + 0.5f : c.x0 - 0.5f, k & 2 ? c.storeys + 0.5f : -0.5f,
                      k & 4 ? c.z1 + 0.5f : c.z0 - 0.5f);
    const float out = outFromMiddle(corner);
    EXPECT_LE(out, 1.0f) << "corner " << corner.x << ", " << corner.y << ", " << corner.z << " off screen";
    furthest = std::max(furthest, out);
  }
  if (size > 2.0f) {
    EXPECT_GT(furthest, 0.75f) << "zoomed out further than the town needs";
  }

  // The pinch goes out as far as the opening view, and in to the closest zoom.
  pinchAll(600, 100);
  EXPECT_NEAR(camera().orthographicSize, std::max(size, 6.0f), 1e-3);
  pinchAll(100, 600);
  EXPECT_EQ(camera().orthographicSize, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Towns, VisitFraming,
    ::testing::Values(FramingCase{"one deck far from the middle", 30, 30, 8, 8, 0, false},
                      FramingCase{"a small harbour", 10, 13, 25, 27, 2, false},
                      FramingCase{"a row along one edge", 3, 36, 35, 35, 0, true},
                      FramingCase{"a full town of 1,200 pieces", 3, 36, 3, 36, 3, true}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// However tall and wide a shared town, the visit never zooms out past the view
// of the whole grid; home again, play keeps its own zoom.
TEST_F(VisitFraming, TheVisitsZoomStopsAtTheWholeGrid) {
  PlayerData::SetInt("game", 2);  // home is a returning player's town
  ASSERT_EQ(Visit::startVisit(townCode(1, 38, 1, 38, 9), saveDir()), towncode::Error::none);
  restart();
  advance(1.2);
  pinchAll(600, 100);
  rig().setPosition(vec3(19.5f, 1, 19.5f));
  // The grid's corners at sea level: all on screen, one on an edge.
  float furthest = 0;
  for (vec3 corner : {vec3(-0.5f, 0, -0.5f), vec3(39.5f, 0, -0.5f), vec3(39.5f, 0, 39.5f), vec3(-0.5f, 0, 39.5f)})
    furthest = std::max(furthest, outFromMiddle(corner));
  EXPECT_NEAR(furthest, 1.0f, 0.01f) << "size " << camera().orthographicSize;

  ASSERT_TRUE(pressButton("buttonBackHome"));
  h().runFrames(2);
  advance(1.2);
  ASSERT_FALSE(admin().visit.visiting);
  pinchAll(600, 100);
  EXPECT_EQ(camera().orthographicSize, 6.0f);
}

// A friend's link may be someone's first contact with the game: with no save
// yet, the visit speaks the device's language, as a first start does.
TEST_F(Visits, ANewcomersFirstVisitSpeaksTheDevicesLanguage) {
  const std::filesystem::path newcomer = saveDir() / "newcomer";
  std::filesystem::create_directories(newcomer);
  const std::pair<const char*, int> cases[] = {
      {"German", 3}, {"French", 2}, {"Dutch", 1}, {"ChineseSimplified", 0}, {"Turkish", 9}};
  for (auto [device, language] : cases) {
    SCOPED_TRACE(device);
    ASSERT_EQ(Visit::startVisit(townCode(20, 21, 20, 20), newcomer), towncode::Error::none);
    restart([device](HeadlessPlatform& p) { p.device.language = device; });
    advance(1.2);
    ASSERT_TRUE(admin().visit.visiting);
    EXPECT_EQ(admin().menus.language, language);
    EXPECT_EQ(h().engine.localization().selectedLocale(), language);
    EXPECT_TRUE(admin().menus.sound);
    EXPECT_TRUE(std::filesystem::is_empty(newcomer)) << "a visit writes nothing";
    Visit::endVisit();
  }
}

TEST_F(Visits, AVisitKeepsThePlayersOwnLanguageAndSound) {
  admin().menus.saveLanguage(4);
  admin().menus.buttonSound();
  ASSERT_FALSE(admin().menus.sound);
  advance(0.5);
  ASSERT_EQ(Visit::startVisit(townCode(20, 21, 20, 20), saveDir()), towncode::Error::none);
  restart([](HeadlessPlatform& p) { p.device.language = "French"; });
  advance(1.2);
  ASSERT_TRUE(admin().visit.visiting);
  EXPECT_EQ(admin().menus.language, 4);
  EXPECT_EQ(h().engine.localization().selectedLocale(), 4);
  EXPECT_FALSE(admin().menus.sound);
  EXPECT_EQ(h().engine.listenerVolume(), 0.0f);
}

TEST_F(Visits, ABrokenCodeIsRefusedAndChangesNothing) {
  buildOwnTown();
  const auto before = files();
  const std::string good = shareFromMenu();
  for (const std::string& bad : {std::string("not a code"), good.substr(0, good.size() - 3),
                                 std::string(200000, 'A')}) {
    EXPECT_NE(Visit::startVisit(bad, saveDir()), towncode::Error::none) << bad.substr(0, 20);
    EXPECT_FALSE(Visit::visitPending());
  }
  restart();
  advance(1.2);
  EXPECT_FALSE(admin().visit.visiting);
  EXPECT_EQ(files()["cubesByt.ply"], before.at("cubesByt.ply"));
}

TEST_F(Visits, PhotoModeHidesTheInterfaceUntilATapOnTheTown) {
  buildOwnTown();
  const int crowns = admin().economy.crowns;
  ASSERT_TRUE(pressButton("buttonPhoto"));
  h().runFrames(1);
  EXPECT_TRUE(admin().visit.photoMode);
  EXPECT_FALSE(shown("PanelGame"));
  EXPECT_FALSE(shown("PanelResourses"));
  EXPECT_TRUE(shown("PanelPhoto"));
  // A drag frames the town and stays in photo mode.
  drag({640, 300}, {500, 300});
  EXPECT_TRUE(admin().visit.photoMode);
  ASSERT_TRUE(pressButton("buttonShutter"));
  h().runFrames(1);
  EXPECT_EQ(h().platform.sharing.photos, 1);
  EXPECT_EQ(notice(), "photo.saved");
  EXPECT_TRUE(shown("PanelPhoto"));
  // A tap on the sea only leaves photo mode.
  admin().tools.type = 50;
  admin().tools.select = false;
  tapSea(12, 12);
  waitBuild();
  EXPECT_FALSE(admin().visit.photoMode);
  EXPECT_TRUE(shown("PanelGame"));
  EXPECT_EQ(admin().economy.crowns, crowns);
  // The close button leaves it too.
  pressButton("buttonPhoto");
  h().runFrames(1);
  ASSERT_TRUE(pressButton("leavePhoto"));
  h().runFrames(1);
  EXPECT_FALSE(admin().visit.photoMode);
}

}  // namespace
}  // namespace qh::test
