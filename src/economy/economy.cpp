// The economy's own start: its arrays and the shop's grid at their sizes, its
// wiring, the crowns a piece brings and the starter items.
#include "economy/economy.hpp"

#include <string>

#include "engine/engine.hpp"

using namespace qh;

Economy::Economy()
    : unlocks(120, 0),
      unlocksColors(20, 0),
      unlocksSpecials(40, 0) {
  imageWallsShop.resize(6);
  imageWindowsShop.resize(6);
  imageRoofsShop.resize(4);
  imageOrnamentsShop.resize(4);
  imageColorsShop.resize(12);
  imageSpecials1Shop.resize(5);
  imageSpecials2Shop.resize(4);
}

void Economy::calculateCrowns(int n) {
  if (n != 0) reach().townChanged();
  crowns += n;
  goldCost += n * 1000;
  if (textGold) textGold->text = std::to_string(availableGold());
  if (textCrowns) textCrowns->text = std::to_string(crowns) + "/" + std::to_string(maxCrowns);
}

bool Economy::checkGold() const { return availableGold() < 1000; }

bool Economy::checkCrowns() const { return crowns >= maxCrowns; }

// The items every game starts with: ornament 1, wall 50, window 56, the three
// roofs, colour 0 and block special 0. True when one of them was missing.
bool Economy::grantStarterUnlocks() {
  bool granted = false;
  auto grant = [&](BoolArray& flags, size_t i) {
    if (i < flags.size() && !flags[i]) flags[i] = 1, granted = true;
  };
  for (size_t code : {1, 50, 56, 100, 101, 102}) grant(unlocks, code);
  grant(unlocksColors, 0);
  grant(unlocksSpecials, 0);
  return granted;
}
