#include "game/admin.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/engine.hpp"
#include "save/player_data.hpp"

using namespace qh;

Admin* Admin::admin = nullptr;

Admin::Admin() = default;

Admin::~Admin() {
  if (admin != this) return;
  admin = nullptr;
  PlayerData::detach();  // the store must not write from arrays that are gone
}

void Admin::created() {
  admin = this;
  economy.wire(*this, economyWiring);
  visit.wire(*this, visitWiring);
  ambience.wire(*this, ambienceWiring);
  menus.wire(*this, menusWiring);
  town.wire(*this, townWiring);
  tools.wire(*this, toolsWiring);
  hints.wire(*this, hintsWiring);
  engine().setTargetFrameRate(30);
  // The store writes where the platform keeps this player's saves: every way of
  // starting the game (window, browser, headless, tests, benchmarks) gets it here.
  // While visiting, nothing may reach the player's files.
  PlayerData::setSaveFolder(Visit::visitPending() ? std::filesystem::path() : engine().storage().saveFolder());
  PlayerData::attach(SaveArrays{&town.cubesByt, &town.colors, &town.specials, &town.rotations, &economy.unlocks,
                                &economy.unlocksColors, &economy.unlocksSpecials});
  // What one frame (a tap) saves reaches the disk as one commit, off the game's thread.
  PlayerData::saveByFrame(engine().storage().durableEachFrame());
  engine().setFrameEnd([] { PlayerData::endFrame(); });
}

namespace {

void setSprite(const Admin::Image& img, const SpriteRef& s) {
  if (img) img->sprite = s;
}

}  // namespace

void Admin::start() {
  const double now = static_cast<double>(engine().clock().unixTime());
  startupReads.emplace();
  invoke(0, [this] { startupReads.reset(); });

  // A save without "game" is a new player, or one whose progress file was lost.
  // Whatever else survived is kept: the town is read before it is written back
  // (the unlocks below, with every start), and times and sound are written only
  // when missing.
  // "game" comes last, so a first run cut short simply runs again.
  const bool firstRun = !PlayerData::HasKeyInt("game");
  PlayerData::GetCubes();
  if (firstRun) {
    PlayerData::SetInt("diamonds", 0);
    PlayerData::SetInt("goldTotal", 40000);
    PlayerData::SetInt("maxCrowns", 80);
    PlayerData::SetInt("level", 1);
    PlayerData::SetInt("taxes", 40000);
    if (!PlayerData::HasKeyDouble("timeRate")) PlayerData::SetDouble("timeRate", now);
    if (!PlayerData::HasKeyDouble("timeTaxes")) PlayerData::SetDouble("timeTaxes", now);
    if (!PlayerData::HasKeyBool("sound")) PlayerData::SetBool("sound", true);
    PlayerData::SaveCubes();
    PlayerData::SetInt("game", 0);
  }

  if (!PlayerData::HasKeyInt("Language")) {
    menus.getLanguage();
    PlayerData::SetInt("Language", menus.language);
  }

  economy.diamonds = PlayerData::GetInt("diamonds");
  economy.goldTotal = PlayerData::GetInt("goldTotal");
  economy.maxCrowns = PlayerData::GetInt("maxCrowns");
  economy.level = PlayerData::GetInt("level");
  economy.taxes = PlayerData::GetInt("taxes");
  hints.game = PlayerData::GetInt("game");
  menus.timeRate = PlayerData::GetDouble("timeRate");
  economy.timeTaxes = PlayerData::GetDouble("timeTaxes");
  menus.language = PlayerData::GetInt("Language");
  // A visit runs with no save folder: the player's language and sound come along.
  if (Visit::visitPending()) visit.enterVisit();

  startSequence(menus.startLocalization());

  // A new game's starter items, or those a lost unlock file took away: whatever
  // else was unlocked is read first and kept.
  PlayerData::GetUnlocks();
  if (economy.grantStarterUnlocks()) PlayerData::SaveUnlocks();

  if (!visit.visiting) menus.sound = PlayerData::GetBool("sound");
  if (!menus.sound) {
    setSprite(menus.soundImg, menus.soundOff);
    engine().setListenerVolume(0.0f);
  }

  tools.type = 50;
  tools.color = 0;
  tools.special = 0;
  tools.rotation = 2;
  ambience.angle = 5;
  economy.crowns = 0;
  economy.goldCost = 0;
  tools.selectedB = 1;
  tools.select = true;
  economy.maxTaxes = economy.taxCap();
  ambience.pointWaterX = 1;
  ambience.pointWaterZ = 1;
  tools.ButtonAux = tools.ButtonSelect;
  tools.ButtonSpecialValue = 1;
  tools.choosingMat = 0;
  economy.colecting = false;
  tools.colorRoof = false;
  tools.ButtonWallValue = 50;
  tools.ButtonWindowValue = 56;
  tools.ButtonRoofValue = 100;
  tools.ButtonOrnamentValue = 1;
  economy.costLevel = 80;
  town.building = false;
  tools.immobile = true;

  // Unlocked palette entries show their item; locked ones keep the scene's look and
  // wait in `locks` for the shop.
  economy.listLocks();

  if (visit.visiting) visit.takeVisitTown();
  town.buildInit();
  // A town that outlived its progress file: the gold it binds is added to a new
  // game's, so the player has a new game's free gold beside it.
  if (firstRun && economy.goldCost > 0) {
    economy.goldTotal += economy.goldCost;
    PlayerData::SetInt("goldTotal", economy.goldTotal);
  }
  town.history.start({&town.cubesByt, &town.colors, &town.specials, &town.rotations});
  town.refreshHistoryButtons();

  economy.calculateCrowns(0);

  ambience.startWater();

  if (economy.textDiamonds) economy.textDiamonds->text = std::to_string(economy.diamonds);
  ambience.startMusic();
  if (visit.visiting) visit.showVisitInterface();
  if (!Visit::pendingNotice().empty()) {
    visit.showToast(Visit::pendingNotice(), Visit::pendingNoticeDetail());
    Visit::pendingNotice().clear();
    Visit::pendingNoticeDetail().clear();
  }

  startSequence(startLevel());
}

Sequence Admin::startLevel() {
  co_await wait(1.0);
  // A visited town earns nothing and asks nothing of the player.
  if (visit.visiting) {
    if (hints.PanelLoad) hints.PanelLoad->setActive(false);
    co_return;
  }

  economy.creditClosedTime();

  const double now = static_cast<double>(engine().clock().unixTime());
  if (hints.game == 0) {
    if (hints.tutorial) hints.tutorial->setActive(true);
  } else if (hints.game == 1 && now - menus.timeRate > 86400.0) {
    startSequence(hints.hideMainGui());
    if (menus.panelRate) {
      menus.panelRate->setActive(true);
      menus.panelRate->setLocalScale(vec3(1, 1, 0));
    }
    if (menus.ratePart1) menus.ratePart1->setActive(true);
    menus.timeRate = now;
    co_await wait(0.2);
  }

  if (hints.PanelLoad) hints.PanelLoad->setActive(false);
  startSequence(economy.goldTask());
}
