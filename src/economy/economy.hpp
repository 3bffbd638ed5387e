#pragma once
#include <cassert>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "engine/ui.hpp"
#include "save/arrays.hpp"
#include "world/economy_reach.hpp"
#include "world/subsystem.hpp"

// The town's economy: gold and taxes, crowns and levels, diamonds and the trade,
// the unlocks and the shop, with the panels that show them. The controller holds
// it and wires it to its host component (engine, sequences, lifetime) and to what
// it reaches of the rest of the game.
//
// What holds between any two taps:
//
//   * Each standing piece brings one crown and binds 1000 gold: goldCost is
//     crowns * 1000. Only calculateCrowns moves them, and moves them together;
//     the start and a town rebuilt by undo set both to 0 and count them again.
//   * availableGold() (goldTotal - goldCost) is what a placement may spend; a
//     placement needs 1000 of it and a crown under maxCrowns (checkGold,
//     checkCrowns).
//   * After a tax tick or a collect, taxes is at most maxTaxes (taxCap()). Only
//     the credit for the time the game was closed goes past the cap, until the
//     next tick.
//   * Every code in `locks` names a palette item whose flag is 0: listLocks
//     builds the list from the flags at the start, and buttonUnlockMat takes the
//     code out as it sets the flag. A won item is never locked again.
//   * costLevel is 40 * level + 40 once resetLevel has run, which every way into
//     the shop's first tab does.
//   * Once a trade has begun (colecting), the scene is on its way out: taxes stop
//     and no second trade starts; the next scene starts with colecting false.
//   * A figure the player keeps is saved in the call that changes it, in the
//     order that loses nothing if the game is killed between two writes: a level
//     before its price, the diamonds before the cleared town.
//   * No operation runs before wire(): the controller wires the economy first
//     thing in its created().
class Economy : public qh::world::Subsystem<qh::world::EconomyReach> {
 public:
  using GO = qh::Handle<qh::GameObject>;
  using Image = qh::Handle<qh::UIImage>;
  using Text = qh::Handle<qh::UIText>;

  Economy();

  // ---- figures ----
  int crowns = 0;
  int maxCrowns = 0;
  int goldTotal = 0;
  int goldCost = 0;
  int taxes = 0;
  int maxTaxes = 0;
  int diamonds = 0;
  int level = 0;
  int costLevel = 80;
  bool colecting = false;
  double timeTaxes = 0;
  std::vector<std::string> locks;

  qh::BoolArray unlocks;          // 120, by cell code
  qh::BoolArray unlocksColors;    // 20
  qh::BoolArray unlocksSpecials;  // 40

  // ---- head-up display ----
  Text textCrowns, textGold, textDiamonds;

  // ---- gold panel and coins ----
  GO PanelGold, taxesCollect;
  Text taxesText1, taxesText2, taxesText4;
  qh::PrefabRef colectUi;
  GO point1Colect, point2Colect;

  // ---- diamonds panel ----
  GO PanelDiamonds, diamondsReady, diamondsNotReady, diamondsCollect, Fireworks;
  Text colectDiamondsText, colectDiamonds2Text, dimondsCrownsText;

  // ---- shop ----
  GO PanelShop, PartShopRewards, PartShopBuildings, PartShopColors, PartShopAux;
  Image shopRewards, shopBuildings, shopColors, shopAux;
  qh::SpriteRef buttonShopOn, buttonShopOff;
  GO buttonBuyMat, buttonBuyCrowns, chestShop, newItemShop;
  Image newItemShopImg;
  Text diamondsShopText, crownsShopText, costLevelUpText;
  // What the next level gives ("→ 120"), the level the player is at, and the words
  // that stand in place of the chest's button once every item is won.
  Text crownsNextText, levelShopText;
  GO allCollected;
  // The shop's grid: each palette's items as the shop shows them.
  std::vector<Image> imageWallsShop, imageWindowsShop, imageRoofsShop, imageOrnamentsShop,
      imageSpecials1Shop, imageSpecials2Shop, imageColorsShop;

  // ---- sounds (the ambience plays them) ----
  qh::AudioClipRef audioCoins, audioGold, audioGems, audioCrowns, audioChest, audioFirework;

  // ---- crowns and the gold a piece binds ----
  void calculateCrowns(int n);
  bool checkGold() const;
  bool checkCrowns() const;
  bool grantStarterUnlocks();

  // ---- gold and taxes ----
  qh::Sequence goldTask();
  void colectGold();
  void buttonShowGold();
  void buttonHideGold();
  void buttonColectGold(int n);
  // Taxes for the time the game was closed, counted by startLevel.
  void creditClosedTime();
  // goldTotal - goldCost, the gold free for building.
  int availableGold() const;
  // maxCrowns * 1000 - 40000, the cap of the tax pool.
  int taxCap() const;

  // ---- crowns, levels, diamond trade ----
  void buttonShowDiamonds();
  void buttonHideDiamonds();
  void buttonColectDiamonds(int n);
  // The trade itself, once the album's picture of the town is taken.
  void tradeTown(int n, std::vector<uint8_t> picture);
  qh::Sequence end();
  void buttonUnlockCrw();
  void resetLevel();
  void showLevelGain();  // the shop's level side: the level now and the crowns the next one brings
  void AddDiamonds(int n);
  // The town went for diamonds; the scene wires what else must follow.
  std::function<void()> townTraded;
  // A trade keeps the town (before its grids are cleared) with its picture.
  void keepInAlbum(int diamondsBrought, const std::vector<uint8_t>& picture);

  // ---- unlocks and shop ----
  void buttonShowShop();
  void showShop();
  void buttonHideShop();
  void buttonUnlockMat();
  void buttonNewItem();
  void resetNewItem();
  void buttonShopUnlocks();
  void buttonShopBuildings();
  void buttonShopColors();
  void calculateSpritesUnlocks();
  // The start's palette pass: won items show themselves, the rest fill `locks`.
  void listLocks();

 private:
  int addToPool(int64_t amount) const;
  void showTaxFigures();
  void flyCoin();
  void switchShopTab(const Image& tab, const GO& part);
  bool tradePictureAsked_ = false;
};
