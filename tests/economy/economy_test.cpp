// The economy as a player meets it: taxes ticking in, the gold panel, the select
// tool's taps, the diamond trade, level-ups, random unlocks and the shop, and
// what survives a restart, a clock gone wrong or an edited save.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "economy/coin.hpp"
#include "game/state_dump.hpp"
#include "support/town_helpers.hpp"
#include "ui/camera.hpp"

namespace qh::test {
namespace {

using Kind = headless::RecordingAudio::Kind;

// Fixture shared by the tests below: it adds ways to find flying coins, count sounds, check the
// main interface and read labels. Tests set up a save through startWith, drive the game by button
// bindings, taps and advanced time, then compare the running figures in admin() with the stored
// ones in PlayerData.
class Economy : public TownFixture {
 protected:
  // Walks all engine objects on each call, so the pointers hold just as long as the coins live.
  // Ask again after advancing time.
  std::vector<Coin*> coins() {
    std::vector<Coin*> out;
    // A coin that has asked to be destroyed can still be listed by the engine, so it is left out
    // of the count.
    for (GameObject* o : h().engine.allObjects())
      if (!o->destroyRequested())
        if (auto* c = o->getComponent<Coin>()) out.push_back(c);
    return out;
  }
  // Counts one-shot plays by clip name in the recorded audio. Tests clear the recording first, so
  // that sounds of the start or of an opening panel do not add to the figure.
  size_t sounds(const AudioClipRef& clip) {
    return h().platform.audio.countClip(Kind::OneShot, clip->name);
  }
  // The interface is slid out and the town takes no taps; or back in and live.
  void expectMainGui(bool in) {
    // The four states must change together: if the panels came back while the town stayed deaf to
    // taps, or the reverse, one of these lines would fail.
    EXPECT_EQ(shown("PanelGame"), in);
    EXPECT_EQ(shown("PanelResourses"), in);
    EXPECT_EQ(admin().tools.immobile, in);
    EXPECT_EQ(admin().ambience.mvCamera->enabled, in);
  }
  // Opens a panel, lets its slide finish.
  void open(const char* binding) {
    // ASSERT_TRUE returns from the function it stands in, so this helper has to be void, and a
    // failure here ends the helper but not the calling test.
    ASSERT_TRUE(pressButton(binding));
    advance(0.25);
  }
  std::string label(const Admin::Text& t) { return t ? t->text : std::string("<none>"); }
};

// ---------------- gold and taxes ----------------

struct TickCase {
  double seconds;  // after the tick started
  int ticks;
};

class TaxTick : public Economy, public ::testing::WithParamInterface<TickCase> {};

// Three crowns pay 3 a tick. At 41 seconds two ticks have passed: 100 + 3 * 2 = 106 in the pool,
// in memory as in the save, with two coin sounds.
TEST_P(TaxTick, EveryTwentySecondsEachCrownPaysOne) {
  const TickCase c = GetParam();
  startWith({}, [] {
    savePlatforms(3);
    PlayerData::SetInt("taxes", 100);
  });
  // The base from which the next payment is counted. It must move with a tick and stay put without
  // one, or waiting time would be lost or paid twice.
  const double before = admin().economy.timeTaxes;
  h().platform.audio.clear();
  advance(c.seconds);
  EXPECT_EQ(admin().economy.taxes, 100 + 3 * c.ticks);
  EXPECT_EQ(PlayerData::GetInt("taxes"), 100 + 3 * c.ticks);
  EXPECT_EQ(sounds(admin().economy.audioCoins), static_cast<size_t>(c.ticks));
  if (c.ticks > 0) {
    EXPECT_GT(admin().economy.timeTaxes, before);
    EXPECT_EQ(PlayerData::GetDouble("timeTaxes"), admin().economy.timeTaxes);
  } else {
    EXPECT_EQ(admin().economy.timeTaxes, before);
  }
}

// 19.9 and 20.1 stand on either side of the first tick, 21 shows that it does not repeat at once,
// and 41 covers two in one stretch.
INSTANTIATE_TEST_SUITE_P(Times, TaxTick,
                         ::testing::Values(TickCase{19.9, 0}, TickCase{20.1, 1}, TickCase{21, 1},
                                           TickCase{41, 2}));

// The pool before and after one tick of three crowns.
struct CapCase {
  int pool;
  int after;
};

class TaxCap : public Economy, public ::testing::WithParamInterface<CapCase> {};

// The cap is applied after the addition: 39999 + 3 = 40002 becomes 40000. It also pulls down a
// pool that was already above it, so 50000 drops to 40000.
TEST_P(TaxCap, TheTickHoldsThePoolAtTheCap) {
  const CapCase c = GetParam();
  startWith({}, [&] {
    savePlatforms(3);
    PlayerData::SetInt("taxes", c.pool);
  });
  // The later figures assume this cap. It follows from the 80 crowns of level 1: 80 * 1000 -
  // 40000.
  ASSERT_EQ(admin().economy.maxTaxes, 40000);
  h().platform.audio.clear();
  advance(20.1);
  EXPECT_EQ(admin().economy.taxes, c.after);
  // The coin and its sound come whatever the cap left of the tick.
  EXPECT_EQ(sounds(admin().economy.audioCoins), 1u);
  // Stops the test before coins()[0] is read from an empty list.
  ASSERT_EQ(coins().size(), 1u);
  // The coin shows what the crowns paid, not what the cap let in: at a pool of 39999 it still
  // reads 3 though the pool gained 1.
  EXPECT_EQ(coins()[0]->textCoin->text, "3");
}

INSTANTIATE_TEST_SUITE_P(Pools, TaxCap,
                         ::testing::Values(CapCase{100, 103}, CapCase{39999, 40000},
                                           CapCase{40000, 40000},
                                           CapCase{50000, 40000}));  // over the cap after an absence

TEST_F(Economy, AnEmptyTownPaysNothingAndShowsNoCoin) {
  startWith({});
  const double before = admin().economy.timeTaxes;
  h().platform.audio.clear();
  advance(41);
  // The pool already stands at its cap, so this figure alone could not reveal a stray tick. The
  // missing sound, the missing coin and the unmoved timeTaxes do.
  EXPECT_EQ(admin().economy.taxes, 40000);
  EXPECT_EQ(sounds(admin().economy.audioCoins), 0u);
  EXPECT_TRUE(coins().empty());
  EXPECT_EQ(admin().economy.timeTaxes, before);
}

TEST_F(Economy, CoinFliesWithTheTickAndFadesAway) {
  startWith({}, [] { savePlatforms(7); });
  // Just past the tick, so the coin exists and has most of its flight left.
  advance(20.05);
  ASSERT_EQ(coins().size(), 1u);
  // The reference is good until the coin fades out, so nothing may read c after the last advance
  // of this test.
  Coin& c = *coins()[0];
  GameObject& coin = c.gameObject();
  EXPECT_EQ(coin.parent(), admin().economy.point1Colect.get());
  EXPECT_EQ(c.textCoin->text, "7");
  // The flight is judged by the shrinking distance to point2Colect, which leaves the exact path
  // and speed free to change.
  const float startDistance = glm::distance(coin.position(), admin().economy.point2Colect->position());
  advance(0.5);
  EXPECT_LT(glm::distance(coin.position(), admin().economy.point2Colect->position()), startDistance);
  EXPECT_LT(c.textCoin->color.a, 0.6f);
  // The fade touches alpha alone. A lower red would mean the text was being darkened instead of
  // made transparent.
  EXPECT_EQ(c.textCoin->color.r, 1.0f);
  EXPECT_EQ(c.imageCoin->color.a, c.textCoin->color.a);
  // Gone once faded out, before its flight would have ended.
  advance(0.9);
  EXPECT_TRUE(coins().empty());
}

// The coin flies beside the gold figure, never over it, held either way.
TEST_F(Economy, TheCoinKeepsClearOfTheGoldFigure) {
  // Seven crowns make a tick and so a coin, which is followed frame by frame on a wide screen and
  // then on a tall one with insets at two edges.
  startWith({}, [] { savePlatforms(7); });
  for (const Screen& screen : {Screen{1280, 720, 96, vec4(0.0f)}, Screen{390, 844, 96, vec4(0, 34, 0, 47)}}) {
    h().engine.screen() = screen;
    // Waits for the next tick, with a limit so that a coin that does not come ends in the failed
    // assertion below and not in an endless loop.
    h().runUntil([&] { return !coins().empty(); }, 30 * 25);
    ASSERT_EQ(coins().size(), 1u);
    Coin& c = *coins()[0];
    const vec4 figure = admin().economy.textGold->gameObject().getComponent<UIRect>()->screenRect();
    // The coin may fade out within the 40 frames. Asking coins() before each pass keeps c from
    // being used after its object is gone.
    for (int frame = 0; frame < 40 && !coins().empty(); ++frame) {
      for (UIRect* part : {c.imageCoin->gameObject().getComponent<UIRect>(),
                           c.textCoin->gameObject().getComponent<UIRect>()}) {
        const vec4 r = part->screenRect();
        // Rectangles are read as x, y for the low corner and z, w for the high one. They overlap
        // when they cross on both axes; with strict comparisons, edges that merely touch pass.
        EXPECT_FALSE(r.x < figure.z && figure.x < r.z && r.y < figure.w && figure.y < r.w)
            << screen.width << " x " << screen.height << " frame " << frame;
      }
      h().runFrames(1);
    }
    // Lets this coin disappear, so that the next screen waits for a fresh one and finds exactly
    // one.
    advance(1.0);
  }
}

TEST_F(Economy, GoldPanelShowsThePoolTimesOneTwoAndFour) {
  startWith({}, [] {
    savePlatforms(5);
    PlayerData::SetInt("taxes", 1234);
  });
  // The hint is switched on by hand to show that opening the panel takes it away.
  admin().hints.pointerGold->setActive(true);
  open("buttonShowGold");
  EXPECT_TRUE(shown("PanelGold"));
  EXPECT_FALSE(shown("pointerGold"));
  EXPECT_TRUE(admin().economy.taxesCollect->activeSelf());
  EXPECT_EQ(label(admin().economy.taxesText1), "1234");
  EXPECT_EQ(label(admin().economy.taxesText2), "2468");
  EXPECT_EQ(label(admin().economy.taxesText4), "4936");
  expectMainGui(false);
  // A tick while the panel is open refreshes all three.
  advance(20);
  // One tick of five crowns has fallen in the 20.25 seconds since the start: 1234 + 5 = 1239, and
  // four times that is 4956.
  EXPECT_EQ(label(admin().economy.taxesText1), "1239");
  EXPECT_EQ(label(admin().economy.taxesText4), "4956");
  // Closing without collecting keeps the pool.
  ASSERT_TRUE(pressButton("buttonHideGold"));
  advance(0.25);
  EXPECT_FALSE(shown("PanelGold"));
  EXPECT_EQ(admin().economy.taxes, 1239);
  expectMainGui(true);
}

// The multiplier of the button pressed and the pool it is applied to.
struct CollectCase {
  int n;
  int pool;
};

class Collect : public Economy, public ::testing::WithParamInterface<CollectCase> {};

// With n = 4 and a pool of 500, 10000 + 2000 = 12000 gold. An empty pool goes through the same
// steps: the gold stays, yet the sound plays and the panel closes.
TEST_P(Collect, MovesThePoolTimesNIntoTheGold) {
  const CollectCase c = GetParam();
  startWith({}, [&] {
    savePlatforms(2);
    PlayerData::SetInt("taxes", c.pool);
    PlayerData::SetInt("goldTotal", 10000);
  });
  open("buttonShowGold");
  h().platform.audio.clear();
  ASSERT_TRUE(pressButton("buttonColectGold:" + std::to_string(c.n)));
  EXPECT_EQ(admin().economy.goldTotal, 10000 + c.n * c.pool);
  EXPECT_EQ(admin().economy.taxes, 0);
  // The label shows gold left to spend, not goldTotal: the two platforms of the save take 1000
  // each, so a total of 12000 reads 10000.
  EXPECT_EQ(label(admin().economy.textGold), std::to_string(10000 + c.n * c.pool - 2000));
  EXPECT_EQ(sounds(admin().economy.audioGold), 1u);
  advance(0.25);
  EXPECT_FALSE(shown("PanelGold"));
  expectMainGui(true);
  // Nothing saves explicitly here, so the figures after the restart prove that collecting wrote
  // both the gold and the emptied pool. Missing either would lose the gold or pay it twice.
  restart();
  EXPECT_EQ(admin().economy.goldTotal, 10000 + c.n * c.pool);
  EXPECT_EQ(admin().economy.taxes, 0);
}

INSTANTIATE_TEST_SUITE_P(Multipliers, Collect,
                         ::testing::Values(CollectCase{1, 500}, CollectCase{2, 500},
                                           CollectCase{4, 500}, CollectCase{4, 0}));

// Two platforms and the placed cell make three crowns, so a tap pays 3. The pool goes 39993,
// 39996, 39999, then 40002 is held at 40000, where the fourth tap leaves it.
TEST_F(Economy, SelectTapsCollectATickEachUpToTheCap) {
  startWith({{5, 0, 5, 50}}, [] {
    savePlatforms(2);
    PlayerData::SetInt("taxes", 39993);
  });
  ASSERT_TRUE(admin().tools.select);
  const int expected[] = {39996, 39999, 40000, 40000};
  for (int pool : expected) {
    tapFace(5, 0, 5, 0, 1, 0);
    EXPECT_EQ(admin().economy.taxes, pool);
    EXPECT_EQ(PlayerData::GetInt("taxes"), pool);
  }
  // The fourth tap added nothing to the pool but still threw its coin. The taps follow closely
  // enough that none of the four has faded yet.
  EXPECT_EQ(coins().size(), 4u);
  EXPECT_EQ(coins()[0]->textCoin->text, "3");
  EXPECT_EQ(code(5, 1, 5), 0);  // collecting builds nothing
}

// ---------------- crowns, levels and the trade ----------------

TEST_F(Economy, DiamondPanelOffersATradeAboveFortyCrowns) {
  // Both sides of the limit: 40 crowns are not enough, and 41 bring 41 - 40 = 1 diamond, or 2 with
  // the doubled offer. startWith sets the save anew for each.
  for (int crowns : {40, 41}) {
    startWith({}, [&] { savePlatforms(crowns); });
    admin().hints.pointerDiamonds->setActive(true);
    open("buttonShowDiamonds");
    EXPECT_FALSE(shown("pointerDiamonds"));
    EXPECT_EQ(admin().economy.diamondsReady->activeSelf(), crowns > 40) << crowns;
    EXPECT_EQ(admin().economy.diamondsNotReady->activeSelf(), crowns <= 40) << crowns;
    if (crowns > 40) {
      EXPECT_EQ(label(admin().economy.colectDiamondsText), "1");
      EXPECT_EQ(label(admin().economy.colectDiamonds2Text), "2");
      EXPECT_TRUE(admin().economy.diamondsCollect->activeSelf());
    } else {
      EXPECT_EQ(label(admin().economy.dimondsCrownsText), "40/80");
      // The trade button must be out of reach too, not just covered by the other text.
      EXPECT_EQ(h().findButton("buttonColectDiamonds:1"), nullptr);
    }
    expectMainGui(false);
    ASSERT_TRUE(pressButton("buttonHideDiamonds"));
    advance(0.25);
    EXPECT_FALSE(shown("PanelDiamonds"));
    expectMainGui(true);
  }
}

// Crowns in the town, the multiplier of the offer, and the diamonds it brings: (crowns - 40) * n.
struct TradeCase {
  int crowns;
  int n;
  int diamonds;
};

class Trade : public Economy, public ::testing::WithParamInterface<TradeCase> {};

TEST_P(Trade, ClearsTheTownForDiamondsAndStartsAgain) {
  const TradeCase c = GetParam();
  startWith({}, [&] {
    savePlatforms(c.crowns);
    PlayerData::SetInt("maxCrowns", 120);
    PlayerData::SetInt("level", 2);
    PlayerData::SetInt("diamonds", 5);
    PlayerData::SetInt("goldTotal", 500000);
  });
  // An unlock won earlier. Like the level and the capacity, it must outlive the trade, which
  // resets just the town, the gold and the pool.
  admin().economy.unlocks[53] = 1;
  PlayerData::SaveUnlocks();
  advance(15);  // the next tick falls inside the closing
  // Kept to prove later that the running pool did not move, although a tick came due about 4.75
  // seconds after the press.
  const int taxes = admin().economy.taxes;
  open("buttonShowDiamonds");
  h().platform.audio.clear();
  ASSERT_TRUE(pressButton("buttonColectDiamonds:" + std::to_string(c.n)));
  EXPECT_TRUE(admin().economy.colecting);
  EXPECT_TRUE(shown("Fireworks"));
  EXPECT_EQ(admin().economy.diamonds, 5 + c.diamonds);
  EXPECT_EQ(PlayerData::GetInt("diamonds"), 5 + c.diamonds);
  // The save already holds the figures of the new start, so a game closed during the fireworks
  // comes back with the trade complete.
  EXPECT_EQ(PlayerData::GetInt("goldTotal"), 40000);
  EXPECT_EQ(PlayerData::GetInt("taxes"), 20000);
  EXPECT_FLOAT_EQ(h().platform.audio.last(Kind::OneShot)->volume, 15.0f);
  // The old town stays on screen, and a second press changes nothing.
  EXPECT_TRUE(admin().town.cubes(1, 0, 38));
  // Called directly, past the interface, so that the refusal has to come from the trade's own
  // state. Otherwise a second press would pay the diamonds twice.
  admin().economy.buttonColectDiamonds(c.n);
  EXPECT_EQ(admin().economy.diamonds, 5 + c.diamonds);
  advance(2.7);
  EXPECT_GT(find("burst0")->localScale().x, 0.1f);  // the first bang's burst

  // 2.7 + 5.3 = 8.0 seconds after the press, half a second before the scene restarts.
  advance(5.3);
  EXPECT_EQ(admin().economy.crowns, c.crowns);  // still the old scene
  EXPECT_EQ(admin().economy.taxes, taxes);      // the tick kept quiet
  EXPECT_EQ(sounds(admin().economy.audioCoins), 0u);
  std::vector<float> bangs;
  for (const auto& e : h().platform.audio.events)
    if (e.kind == Kind::OneShot && e.clip == admin().economy.audioFirework->name) bangs.push_back(e.volume);
  // Compares number, order and loudness of the bangs at once; a missing, extra or swapped one
  // fails.
  EXPECT_EQ(bangs, (std::vector<float>{2.0f, 2.4f, 3.0f, 2.4f}));
  EXPECT_EQ(find("burst3")->localScale(), vec3(0.0f));  // every burst has gone off and faded

  advance(0.6);  // 8.5 s after the trade the scene starts again
  EXPECT_EQ(admin().economy.crowns, 0);
  EXPECT_TRUE(shown("PanelLoad"));
  // Gives the new scene time to finish loading and bring its interface in.
  advance(1.1);
  Admin& a = admin();
  EXPECT_EQ(a.economy.crowns, 0);
  EXPECT_EQ(a.economy.goldTotal, 40000);
  EXPECT_EQ(a.economy.taxes, 20000);
  EXPECT_EQ(a.economy.diamonds, 5 + c.diamonds);
  EXPECT_EQ(a.economy.level, 2);
  EXPECT_EQ(a.economy.maxCrowns, 120);
  EXPECT_TRUE(a.economy.unlocks[53]);
  EXPECT_FALSE(a.economy.colecting);
  EXPECT_FALSE(shown("Fireworks"));
  EXPECT_EQ(label(a.economy.textDiamonds), std::to_string(5 + c.diamonds));
  // With no piece standing, nothing is taken off the total, so the label equals goldTotal.
  EXPECT_EQ(label(a.economy.textGold), "40000");
  expectMainGui(true);
}

// The smallest trade with both multipliers, then a large one: (100 - 40) * 2 = 120.
INSTANTIATE_TEST_SUITE_P(Offers, Trade,
                         ::testing::Values(TradeCase{41, 1, 1}, TradeCase{41, 2, 2},
                                           TradeCase{100, 2, 120}));

// One purchase of a level. The price equals the current capacity, 40 + 40 * level, so it is not
// stored apart.
struct LevelCase {
  int level;
  int diamonds;
  // Whether the diamonds suffice. If not, level, diamonds and capacity must stay as they were.
  bool up;
  int diamondsAfter;
  int maxCrownsAfter;
  // The price label after the press. It is still filled in at the last level, where the button is
  // hidden.
  const char* nextPrice;
  bool buttonShown;
};

class LevelUp : public Economy, public ::testing::WithParamInterface<LevelCase> {};

// From level 1 with 80 diamonds: price 80, diamonds 0, level 2, capacity 120, tax cap 120 * 1000 -
// 40000 = 80000, and the next price is 120.
TEST_P(LevelUp, DiamondsBuyFortyCrownsMore) {
  const LevelCase c = GetParam();
  startWith({}, [&] {
    savePlatforms(3);
    PlayerData::SetInt("level", c.level);
    PlayerData::SetInt("maxCrowns", 40 + 40 * c.level);
    PlayerData::SetInt("diamonds", c.diamonds);
  });
  open("buttonShowShop");
  EXPECT_EQ(label(admin().economy.costLevelUpText), std::to_string(40 + 40 * c.level));
  h().platform.audio.clear();
  ASSERT_TRUE(pressButton("buttonUnlockCrw"));
  const int level = c.up ? c.level + 1 : c.level;
  EXPECT_EQ(admin().economy.level, level);
  EXPECT_EQ(admin().economy.diamonds, c.diamondsAfter);
  EXPECT_EQ(admin().economy.maxCrowns, c.maxCrownsAfter);
  EXPECT_EQ(admin().economy.maxTaxes, c.maxCrownsAfter * 1000 - 40000);
  EXPECT_EQ(label(admin().economy.costLevelUpText), c.nextPrice);
  EXPECT_EQ(admin().economy.buttonBuyCrowns->activeSelf(), c.buttonShown);
  const Color white(1, 1, 1, 1), orange(0.9f, 0.5f, 0.2f, 1);
  const Color tint = admin().economy.diamondsShopText->color;
  // Green alone tells the two tints apart: 1 for white, 0.5 for the orange of a refused purchase.
  EXPECT_EQ(tint.g, c.up ? white.g : orange.g);
  if (c.up) {
    EXPECT_EQ(label(admin().economy.diamondsShopText), std::to_string(c.diamondsAfter));
    EXPECT_EQ(label(admin().economy.textDiamonds), std::to_string(c.diamondsAfter));
    EXPECT_EQ(label(admin().economy.crownsShopText), std::to_string(c.maxCrownsAfter));
    EXPECT_EQ(label(admin().economy.textCrowns), "3/" + std::to_string(c.maxCrownsAfter));
    EXPECT_EQ(sounds(admin().economy.audioGems), 1u);
    EXPECT_EQ(sounds(admin().economy.audioCrowns), 1u);
  } else {
    EXPECT_EQ(sounds(admin().economy.audioGems), 0u);
    // The next shop action turns the figure white again.
    ASSERT_TRUE(pressButton("buttonShopBuildings"));
    // Leaves the first tab and comes back, so that the figure is on view again when its colour is
    // read.
    ASSERT_TRUE(pressButton("buttonShopUnlocks"));
    EXPECT_EQ(admin().economy.diamondsShopText->color.g, white.g);
  }
  // The same after a restart, on every opening of the shop.
  restart();
  // The start needs about a second before its panels take presses.
  advance(1.1);
  EXPECT_EQ(admin().economy.level, level);
  EXPECT_EQ(admin().economy.maxCrowns, c.maxCrownsAfter);
  EXPECT_EQ(admin().economy.maxTaxes, c.maxCrownsAfter * 1000 - 40000);
  open("buttonShowShop");
  EXPECT_EQ(admin().economy.buttonBuyCrowns->activeSelf(), c.buttonShown);
  EXPECT_EQ(label(admin().economy.costLevelUpText), c.nextPrice);
  EXPECT_EQ(label(admin().economy.crownsShopText), std::to_string(c.maxCrownsAfter));
  // The level side tells the level and what the next one gives, none past the last.
  EXPECT_EQ(admin().economy.levelShopText->displayed(), "Level " + std::to_string(level));
  // The hint adds 40 to the capacity just reached, so 120 offers 160. It is empty once the button
  // is gone.
  EXPECT_EQ(label(admin().economy.crownsNextText), c.buttonShown ? "→ " + std::to_string(c.maxCrownsAfter + 40) : "");
}

// An exact payment, the step to the last level (1200 - 1160 = 40 left, capacity 1200), and one
// diamond too few.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelUp,
    ::testing::Values(LevelCase{1, 80, true, 0, 120, "120", true},
                      LevelCase{28, 1200, true, 40, 1200, "1200", false},
                      LevelCase{1, 79, false, 79, 80, "80", true}));

// A game killed between two of the saves a trade or a level-up writes: the save
// folder as it stands after each write never shows a price paid for nothing.
TEST_F(Economy, SavesWriteTheGainBeforeItsPrice) {
  startWith({}, [] {
    savePlatforms(50);
    PlayerData::SetInt("diamonds", 100);
  });
  const auto townFile = saveDir() / "cubesByt.ply";
  // Reads the file whole and in binary, so a change in any byte counts. A file that cannot be
  // opened gives an empty string.
  auto bytes = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string town = bytes(townFile);
  int writes = 0;
  // Runs after each write and checks conditions that must hold at that moment: diamonds already
  // spent mean the level is there, and a town file already changed means the trade's diamonds are
  // there.
  PlayerData::setOnSaved([&] {
    ++writes;
    // Level 2 costs 80 of the 100 diamonds; the trade of 50 crowns brings 10.
    if (PlayerData::GetInt("diamonds") == 20) {
      EXPECT_EQ(PlayerData::GetInt("level"), 2) << "write " << writes;
    }
    if (bytes(townFile) != town) {
      EXPECT_EQ(PlayerData::GetInt("diamonds"), 30) << "write " << writes;
    }
  });
  open("buttonShowShop");
  ASSERT_TRUE(pressButton("buttonUnlockCrw"));
  ASSERT_TRUE(pressButton("buttonHideShop"));
  advance(0.25);
  open("buttonShowDiamonds");
  ASSERT_TRUE(pressButton("buttonColectDiamonds:1"));
  // The hook refers to local variables of this test, so it must be removed before they go out of
  // scope, or a later save would call into dead references.
  PlayerData::setOnSaved({});
  // The trade and the level-up reach the folder each as one commit.
  EXPECT_GE(writes, 2);
  // 100 - 80 for the level, then + (50 - 40) for the trade.
  EXPECT_EQ(PlayerData::GetInt("diamonds"), 30);
}

// ---------------- unlocks and the shop ----------------

TEST_F(Economy, UnlockNeedsFortyDiamondsAndRevealsTheItem) {
  // One diamond short first: the press must leave the diamonds and the list of 33 locked items
  // alone and turn the figure orange.
  startWith({}, [] { PlayerData::SetInt("diamonds", 39); });
  open("buttonShowShop");
  ASSERT_TRUE(pressButton("buttonUnlockMat"));
  EXPECT_EQ(admin().economy.diamonds, 39);
  EXPECT_EQ(admin().economy.locks.size(), 33u);
  EXPECT_EQ(admin().economy.diamondsShopText->color.g, 0.5f);

  // Set in the running game without a reload, so the same open shop goes from refusing to selling.
  admin().economy.diamonds = 40;
  // The forced draw is an index from zero into locks, so the result depends on the order of that
  // list.
  h().platform.random.force(10);  // the eleventh locked item: the railing
  ASSERT_TRUE(pressButton("buttonUnlockMat"));
  EXPECT_EQ(admin().economy.diamonds, 0);
  EXPECT_EQ(admin().economy.locks.size(), 32u);
  EXPECT_EQ(std::count(admin().economy.locks.begin(), admin().economy.locks.end(), "U49"), 0);
  EXPECT_TRUE(admin().economy.unlocks[49]);
  // The railing is code 49 but the fourth roof, index 3. Palette, shop and reveal each hold an
  // image of their own, and all three must change to the unlocked picture.
  EXPECT_EQ(admin().tools.imageRoofs[3]->sprite, admin().tools.spriteRoofs[3]);
  EXPECT_EQ(admin().economy.imageRoofsShop[3]->sprite, admin().tools.spriteRoofs[3]);
  EXPECT_EQ(admin().economy.newItemShopImg->sprite, admin().tools.spriteRoofs[3]);
  EXPECT_TRUE(shown("newItemShop"));
  EXPECT_FALSE(shown("chestShop"));
  EXPECT_EQ(label(admin().economy.textDiamonds), "0");
  EXPECT_EQ(label(admin().economy.diamondsShopText), "0");
  EXPECT_EQ(admin().economy.diamondsShopText->color.g, 1.0f);
  EXPECT_EQ(PlayerData::GetInt("diamonds"), 0);
  // Tapping the reveal puts the chest back.
  advance(0.15);
  ASSERT_TRUE(pressButton("buttonNewItem"));
  advance(0.15);
  EXPECT_FALSE(shown("newItemShop"));
  EXPECT_TRUE(shown("chestShop"));

  // Won for good: the railing can be chosen, and a restart lists it no more.
  ASSERT_TRUE(pressButton("buttonHideShop"));
  advance(0.25);
  ASSERT_TRUE(pressButton("chooseMat:2"));
  advance(0.25);
  ASSERT_TRUE(pressButton("buttonsRoofs:3"));
  // An unlocked item is chosen directly. A locked one would have opened the shop, which the next
  // line rules out.
  EXPECT_EQ(admin().tools.ButtonRoofValue, 49);
  EXPECT_FALSE(shown("PanelShop"));
  restart();
  advance(1.1);
  EXPECT_TRUE(admin().economy.unlocks[49]);
  EXPECT_EQ(admin().economy.locks.size(), 32u);
  EXPECT_EQ(admin().tools.imageRoofs[3]->sprite, admin().tools.spriteRoofs[3]);
}

TEST_F(Economy, TheLastItemHidesTheUnlockButtonForGood) {
  // Marks as won everything but special 23. The flags are set before the game starts because the
  // list of locked items is built from them then.
  startWith({}, [] {
    Admin& a = *Admin::admin;
    for (int code : {49, 2, 3, 4, 50, 51, 52, 53, 54, 55, 57, 58, 59, 60, 61}) a.economy.unlocks[static_cast<size_t>(code)] = 1;
    for (int i = 1; i < 12; ++i) a.economy.unlocksColors[static_cast<size_t>(i)] = 1;
    for (int i : {1, 2, 3, 4, 20, 21, 22}) a.economy.unlocksSpecials[static_cast<size_t>(i)] = 1;
    PlayerData::SaveUnlocks();
    PlayerData::SetInt("diamonds", 100);
  });
  // Guards the setup: a newly added item not marked above would show up here, and the press below
  // might then draw it.
  ASSERT_EQ(admin().economy.locks, std::vector<std::string>{"S23"});
  open("buttonShowShop");
  // No draw is forced, since a list of one leaves nothing to choose.
  ASSERT_TRUE(pressButton("buttonUnlockMat"));
  EXPECT_TRUE(admin().economy.locks.empty());
  EXPECT_TRUE(admin().economy.unlocksSpecials[23]);
  EXPECT_EQ(admin().tools.imageSpecials2[3]->sprite, admin().tools.spriteSpecials2[3]);
  EXPECT_FALSE(admin().economy.buttonBuyMat->activeSelf());
  // Words stand where the button was.
  EXPECT_TRUE(shown("allCollected"));
  EXPECT_EQ(find("allCollectedText")->getComponent<UIText>()->displayed(), "Everything collected");
  // A press that still arrives charges nothing.
  admin().economy.buttonUnlockMat();
  // 100 - 40 for the last item; the extra call with an empty list took nothing.
  EXPECT_EQ(admin().economy.diamonds, 60);
  restart();
  advance(1.1);
  open("buttonShowShop");
  EXPECT_FALSE(admin().economy.buttonBuyMat->activeSelf());
  EXPECT_TRUE(shown("allCollected"));
  // Hidden after the restart as well, so the button's state is worked out again from the saved
  // unlocks.
  EXPECT_EQ(h().findButton("buttonUnlockMat"), nullptr);
}

// Two ways into the shop: its own button keeps the tab last used, while a locked item in the
// palette goes to the rewards tab, where it can be won.
TEST_F(Economy, LockedItemOpensTheShopOnItsFirstTab) {
  startWith({});
  open("buttonShowShop");
  ASSERT_TRUE(pressButton("buttonShopColors"));
  EXPECT_TRUE(shown("PartShopColors"));
  EXPECT_FALSE(shown("PartShopRewards"));
  EXPECT_EQ(admin().economy.shopColors->sprite, admin().economy.buttonShopOn);
  EXPECT_EQ(admin().economy.shopRewards->sprite, admin().economy.buttonShopOff);
  ASSERT_TRUE(pressButton("buttonHideShop"));
  advance(0.25);
  EXPECT_FALSE(shown("PanelShop"));
  expectMainGui(true);

  // The shop button reopens it where it was left.
  open("buttonShowShop");
  EXPECT_TRUE(shown("PartShopColors"));
  ASSERT_TRUE(pressButton("buttonHideShop"));
  advance(0.25);

  // A locked wall in the palette: the shop on its first tab.
  ASSERT_TRUE(pressButton("chooseMat:0"));
  advance(0.25);
  ASSERT_TRUE(pressButton("buttonsWalls:2"));
  advance(0.25);
  EXPECT_TRUE(shown("PanelShop"));
  EXPECT_TRUE(shown("PartShopRewards"));
  EXPECT_FALSE(shown("PartShopColors"));
  EXPECT_FALSE(shown("PartShopBuildings"));
  EXPECT_EQ(admin().economy.shopRewards->sprite, admin().economy.buttonShopOn);
  EXPECT_EQ(admin().economy.shopColors->sprite, admin().economy.buttonShopOff);
  expectMainGui(false);
  ASSERT_TRUE(pressButton("buttonHideShop"));
  advance(0.25);
  expectMainGui(true);
  // Tapping the locked wall did not choose it; the earlier wall is still the one in hand.
  EXPECT_EQ(admin().tools.ButtonWallValue, 50);
}

TEST_F(Economy, TheDumpReadsThePanelsTheCoinsAndThePriceColour) {
  startWith({}, [] {
    savePlatforms(3);
    PlayerData::SetInt("taxes", 1234);
    PlayerData::SetInt("diamonds", 39);
  });
  auto dump = [&] {
    std::string s = game::stateJson(h().engine, admin());
    // Strips the layout so that the searches below do not depend on indentation. Taking unsigned
    // char matters because std::isspace is undefined for negative values.
    s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char ch) { return std::isspace(ch); }), s.end());
    return s;
  };
  // One tick of three crowns has just passed: its coin is in the air and the pool is 1237, shown
  // as 1237, 2474 and 4948.
  advance(20.05);
  EXPECT_NE(dump().find(R"("coins":[{"text":"3","opacity":)"), std::string::npos);
  open("buttonShowGold");
  for (const char* want : {R"("taxesText1":"1237")", R"("taxesText2":"2474")", R"("taxesText4":"4948")",
                           R"("taxesCollect":true)", R"("PanelGold":true)"})
    EXPECT_NE(dump().find(want), std::string::npos) << want;
  ASSERT_TRUE(pressButton("buttonHideGold"));
  // Long enough for the coin to fade and too short for another tick, so the list must be empty.
  advance(1.5);
  EXPECT_NE(dump().find(R"("coins":[])"), std::string::npos);
  open("buttonShowShop");
  EXPECT_NE(dump().find(R"("diamondsShopTextColor":[1,1,1,1])"), std::string::npos);
  // 39 diamonds are one too few, so the press changes the colour and leaves the amount.
  ASSERT_TRUE(pressButton("buttonUnlockMat"));
  for (const char* want : {R"("diamondsShopTextColor":[0.9,0.5,0.2,1])", R"("diamondsShopText":"39")",
                           R"("costLevelUpText":"80")", R"("crownsShopText":"80")"})
    EXPECT_NE(dump().find(want), std::string::npos) << want;
}

// ---------------- the clock and the limits of a save ----------------

struct ClockCase {
  const char* name;
  double timeTaxes;  // saved; relative to now unless not finite
  // Tells whether timeTaxes is an offset from now. The infinities and the not-a-number are written
  // as they are.
  bool relative;
  int crowns;
  int taxes;  // saved pool
  int after;  // pool once the start has counted the closed time
};

class ClosedTime : public Economy, public ::testing::WithParamInterface<ClockCase> {};

// Closed time pays crowns * seconds / 20. A saved time in the future or one that is not finite
// pays nothing, and a sum beyond int stops at INT_MAX. The tax cap is not applied here; the next
// tick does that.
TEST_P(ClosedTime, CountsOnlyTimeThatWentForward) {
  const ClockCase c = GetParam();
  const int64_t now = kStartClock + 100000;
  startWith({}, [&] {
    savePlatforms(c.crowns);
    PlayerData::SetInt("maxCrowns", 200);
  });
  // Written after the start and just before the restart, so the running game has no tick in which
  // to replace these values.
  PlayerData::SetInt("taxes", c.taxes);
  PlayerData::SetDouble("timeTaxes", c.relative ? static_cast<double>(now) + c.timeTaxes : c.timeTaxes);
  // The first second of the start runs before the closed time is counted.
  restart([&](HeadlessPlatform& p) { p.clock.set(now - 1); });
  advance(1.05);
  EXPECT_EQ(admin().economy.taxes, c.after);
  EXPECT_EQ(PlayerData::GetInt("taxes"), c.after);
  // The new time is the base from now on.
  EXPECT_EQ(admin().economy.timeTaxes, static_cast<double>(now));
  EXPECT_EQ(PlayerData::GetDouble("timeTaxes"), static_cast<double>(now));
  // Taking the pool stays inside the int range.
  open("buttonShowGold");
  ASSERT_TRUE(pressButton("buttonColectGold:4"));
  // The expected value is computed in 64 bits: four times 1576800000 is 6307200000, far over the
  // int range, so the gold must end at INT_MAX.
  EXPECT_EQ(admin().economy.goldTotal,
            static_cast<int>(std::min<int64_t>(INT_MAX, 40000 + 4 * static_cast<int64_t>(c.after))));
}

constexpr double kYear = 365.0 * 86400.0;

// Ten years are 315360000 seconds, 15768000 ticks, and with 100 crowns 1576800000, which still
// fits an int. Forty years with 200 crowns come to 12614400000 and are held at INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Clocks, ClosedTime,
    ::testing::Values(
        ClockCase{"BackADay", 86400, true, 100, 100, 100},
        ClockCase{"BackTenSeconds", 10, true, 7, 1000, 1000},
        ClockCase{"ForwardTenYears", -10 * kYear, true, 100, 0, 1576800000},
        ClockCase{"ForwardFortyYears", -40 * kYear, true, 200, 1000, INT_MAX},
        ClockCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), false, 100, 500, 500},
        ClockCase{"Infinity", std::numeric_limits<double>::infinity(), false, 100, 500, 500},
        ClockCase{"MinusInfinity", -std::numeric_limits<double>::infinity(), false, 100, 500, 500},
        ClockCase{"PoolAtTheTop", -20, true, 10, INT_MAX, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

// Part of a tick is paid too: 11 seconds of 20 with 4 crowns give 2.2, cut to 2, on top of the 4
// already in the pool.
TEST_F(Economy, ARestartBetweenTicksCountsTheTimeSinceTheLast) {
  startWith({}, [] {
    savePlatforms(4);
    PlayerData::SetInt("taxes", 0);
  });
  advance(20.05);
  ASSERT_EQ(admin().economy.taxes, 4);
  advance(10);  // halfway to the next tick
  restart();
  advance(1.05);
  EXPECT_EQ(admin().economy.taxes, 4 + 2 + 0);  // ten seconds and the second of the start: 11/20 x 4
}

TEST_F(Economy, EditedSavesNeverWrapTheFigures) {
  // Gold far below zero stays far below zero: no piece is placed.
  startWith({}, [] {
    savePlatforms(3);
    PlayerData::SetInt("goldTotal", INT_MIN + 1000);
  });
  // INT_MIN + 1000 less 3000 for three platforms lies below the int range. Wrapping would turn the
  // debt into a fortune, so it is held at INT_MIN.
  EXPECT_EQ(admin().economy.availableGold(), INT_MIN);
  EXPECT_EQ(label(admin().economy.textGold), std::to_string(INT_MIN));
  pressButton("buttonWall");
  tapSea(10, 10);
  // The wall was not placed for want of gold, and the crown count below agrees.
  EXPECT_EQ(code(10, 0, 10), 0);
  EXPECT_EQ(admin().economy.crowns, 3);

  // A huge capacity holds the tax cap at the top of the range.
  startWith({}, [] {
    savePlatforms(3);
    PlayerData::SetInt("maxCrowns", INT_MAX);
    PlayerData::SetInt("taxes", INT_MAX - 1);
    PlayerData::SetInt("diamonds", INT_MAX - 1);
  });
  // INT_MAX * 1000 - 40000 does not fit an int, so the cap rests at the top instead of wrapping to
  // a random or negative limit.
  EXPECT_EQ(admin().economy.maxTaxes, INT_MAX);
  advance(20.1);
  // INT_MAX - 1 plus 3 from the tick would wrap. The tap that follows adds to a pool already at
  // the top.
  EXPECT_EQ(admin().economy.taxes, INT_MAX);
  tapFace(1, 0, 38, 0, 1, 0);
  EXPECT_EQ(admin().economy.taxes, INT_MAX);
  open("buttonShowGold");
  ASSERT_TRUE(pressButton("buttonColectGold:2"));
  EXPECT_EQ(admin().economy.goldTotal, INT_MAX);
  EXPECT_EQ(PlayerData::GetInt("goldTotal"), INT_MAX);
  // Lets the gold panel slide out before the shop is opened.
  advance(0.25);
  // The shop's level-up keeps the capacity at the top too.
  open("buttonShowShop");
  ASSERT_TRUE(pressButton("buttonUnlockCrw"));
  // The level-up would add 40 to a capacity that has no room left.
  EXPECT_EQ(admin().economy.maxCrowns, INT_MAX);
  EXPECT_EQ(admin().economy.maxTaxes, INT_MAX);
}

}  // namespace
}  // namespace qh::test
