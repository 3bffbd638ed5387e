// The shop. A locked palette item opens it; buying comes with the shop's own work.
#include "engine/engine.hpp"
#include "game/admin.hpp"

using namespace qh;

void Admin::showShop() {
  makeSoundClic();
  if (!PanelShop) return;
  openObject(PanelShop, 0.2);
  startSequence(hideMainGui());
}

void Admin::buttonShowShop() {}
void Admin::buttonHideShop() {}
void Admin::buttonUnlockMat() {}
void Admin::buttonNewItem() {}
void Admin::resetNewItem() {}
void Admin::buttonShopUnlocks() {}
void Admin::buttonShopBuildings() {}
void Admin::buttonShopColors() {}
void Admin::calculateSpritesUnlocks() {}
