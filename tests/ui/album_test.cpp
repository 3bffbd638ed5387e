// The album of traded towns, as a player meets it: each trade keeps its town,
// which opens again as a visit cell for cell; the album outlives restarts and
// later trades; the panel shows it newest first, shares and deletes (after
// asking); a damaged line or picture is skipped and told, never fatal.
#include <fstream>
#include <sstream>

#include "album/album.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"
#include "support/town_helpers.hpp"

namespace qh::test {
namespace {

class Album : public TownFixture {
 protected:
  ~Album() override { Visit::endVisit(); }

  // A town of `n` decks with a painted house on the first, traded for diamonds;
  // returns its cell codes and colours as they stood.
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> tradeTown(int n, int color) {
    startWith({}, [&] {
      savePlatforms(n);
      Admin& a = *Admin::admin;
      a.town.cubesByt(1, 1, 38) = 52;
      a.town.colors(1, 1, 38) = static_cast<uint8_t>(color);
      PlayerData::SaveCubes();
      PlayerData::SetInt("maxCrowns", 400);
    });
    auto traded = std::make_pair(admin().town.cubesByt.data, admin().town.colors.data);
    admin().economy.buttonShowDiamonds();
    advance(0.3);
    EXPECT_TRUE(pressButton("buttonColectDiamonds:1"));
    advance(10.0);  // the closing, the new start, its cover
    return traded;
  }
  std::string read(const std::string& name) {
    std::ifstream in(saveDir() / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const std::string& name, const std::string& bytes) {
    PlayerData::waitInFolder();
    std::ofstream(saveDir() / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string notice() {
    Admin& a = admin();
    return a.visit.PanelToast && a.visit.PanelToast->activeSelf() && a.visit.textToast ? a.visit.textToast->key : std::string();
  }
};

TEST_F(Album, EachTradeKeepsItsTownThroughRestartsAndOpensItAsAVisit) {
  const auto first = tradeTown(45, 3);
  album::Album a = album::load();
  ASSERT_EQ(a.entries.size(), 1u);
  EXPECT_EQ(a.entries[0].crowns, 46);
  EXPECT_EQ(a.entries[0].diamonds, 6);
  EXPECT_GT(a.entries[0].time, kStartClock);
  EXPECT_FALSE(album::picture(a, a.entries[0]).empty());
  EXPECT_EQ(admin().economy.crowns, 0) << "the trade still clears the town";

  const auto second = tradeTown(50, 7);
  restart();
  a = album::load();
  ASSERT_EQ(a.entries.size(), 2u) << "oldest first, both kept";
  EXPECT_EQ(a.entries[0].crowns, 46);
  EXPECT_EQ(a.entries[1].crowns, 51);
  EXPECT_TRUE(a.damaged.empty());

  for (const auto& [n, town] : {std::pair{0, first}, std::pair{1, second}}) {
    ASSERT_TRUE(admin().visit.openAlbumEntry(n));
    restart();
    EXPECT_TRUE(admin().visit.visiting);
    EXPECT_EQ(admin().town.cubesByt.data, town.first) << "album town " << n;
    EXPECT_EQ(admin().town.colors.data, town.second) << "album town " << n;
    Visit::endVisit();
    restart();
  }
  EXPECT_FALSE(admin().visit.openAlbumEntry(2));
  EXPECT_EQ(album::load().entries.size(), 2u) << "visits leave the album as it is";
}

TEST_F(Album, ThePanelShowsNewestFirstSharesAndDeletesOnlyOnceAsked) {
  tradeTown(45, 3);
  tradeTown(50, 7);
  h().runUntil([this] { return !shown("PanelLoad"); }, 60);
  if (admin().hints.tutorial) admin().hints.tutorial->setActive(false);
  admin().menus.buttonShowMenu();
  advance(0.3);
  ASSERT_TRUE(pressButton("buttonShowAlbum"));
  advance(0.5);
  EXPECT_TRUE(shown("PanelAlbum"));
  EXPECT_TRUE(shown("albumSlot0") && shown("albumSlot1") && !shown("albumSlot2"));
  EXPECT_EQ(admin().visit.albumSlots[0].caption->text.substr(0, 2), "51");  // the newest first
  EXPECT_EQ(admin().visit.albumSlots[1].caption->text.substr(0, 2), "46");
  EXPECT_EQ(admin().visit.albumSlots[0].caption->displayed(), "51   2026-01-01") << "the crowns and the day";
  EXPECT_TRUE(admin().visit.albumSlots[0].picture->sprite) << "its picture shows";

  ASSERT_TRUE(pressButton("albumShare:1"));
  ASSERT_FALSE(h().platform.sharing.sharedCodes.empty());
  EXPECT_EQ(h().platform.sharing.sharedCodes.back(), album::load().entries[0].code);

  // A delete asks first; keeping changes nothing.
  ASSERT_TRUE(pressButton("albumDelete:0"));
  advance(0.3);
  EXPECT_TRUE(shown("PanelAlbumDelete"));
  ASSERT_TRUE(pressButton("albumDeleteNo"));
  advance(0.3);
  EXPECT_FALSE(shown("PanelAlbumDelete"));
  EXPECT_EQ(album::load().entries.size(), 2u);
  ASSERT_TRUE(pressButton("albumDelete:0"));
  advance(0.3);
  ASSERT_TRUE(pressButton("albumDeleteYes"));
  advance(0.3);
  PlayerData::waitInFolder();
  const album::Album left = album::load();
  ASSERT_EQ(left.entries.size(), 1u);
  EXPECT_EQ(left.entries[0].crowns, 46) << "the newest went";
  EXPECT_TRUE(shown("albumSlot0") && !shown("albumSlot1"));

  // Its picture opens the town as a visit.
  ASSERT_TRUE(pressButton("albumOpen:0"));
  advance(1.5);
  EXPECT_TRUE(admin().visit.visiting);
  EXPECT_EQ(admin().economy.crowns, 46);
}

TEST_F(Album, ADamagedLineOrPictureIsSkippedAndTold) {
  tradeTown(45, 3);
  tradeTown(50, 7);
  PlayerData::waitInFolder();
  const std::string index = read(album::kIndex);
  struct Case {
    const char* what;
    std::string name, bytes;
    size_t entries;
    size_t pictures;
    std::string told;
  };
  std::string flipped = index;
  flipped[flipped.find('\n') + 20] ^= 1;  // a digit of the first town's line
  const Case cases[] = {
      {"a line of the index", album::kIndex, flipped, 1, 1, "line 2 of album.txt"},
      {"an index cut short", album::kIndex, index.substr(0, index.size() - 30), 1, 1, "line 3 of album.txt"},
      {"a picture", album::pictureName(0), "not a picture", 2, 1, "album-000.png"},
      {"a foreign index", album::kIndex, "something else\n", 0, 0, "line 1 of album.txt"},
  };
  const std::string picture = read(album::pictureName(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(album::kIndex, index);
    write(album::pictureName(0), picture);
    write(c.name, c.bytes);
    restart();
    h().runUntil([this] { return !shown("PanelLoad"); }, 60);
    album::Album a = album::load();
    EXPECT_EQ(a.entries.size(), c.entries);
    size_t pictures = 0;
    for (const album::Entry& e : a.entries) pictures += album::picture(a, e).empty() ? 0 : 1;
    EXPECT_EQ(pictures, c.pictures);
    ASSERT_FALSE(a.damaged.empty());
    EXPECT_EQ(a.damaged.front(), c.told);
    // The panel says so, and shows the rest.
    if (admin().hints.tutorial) admin().hints.tutorial->setActive(false);
    admin().menus.buttonShowMenu();
    advance(0.3);
    ASSERT_TRUE(pressButton("buttonShowAlbum"));
    advance(0.3);
    EXPECT_EQ(notice(), "album.damaged");
    EXPECT_EQ(shown("albumSlot0"), c.entries > 0);
  }
  // A damaged line is kept as it was when the album is written again.
  write(album::kIndex, flipped);
  restart();
  tradeTown(60, 1);
  EXPECT_NE(read(album::kIndex).find(flipped.substr(flipped.find('\n') + 1, 40)), std::string::npos);
  EXPECT_EQ(album::load().entries.size(), 2u);
}

}  // namespace
}  // namespace qh::test
