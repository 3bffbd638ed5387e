// Gold and taxes: the tax tick, the select tool's extra tick, the gold panel and
// the credit for the time the game was closed.
#include <cmath>
#include <string>

#include "economy/coin.hpp"
#include "engine/engine.hpp"
#include "economy/economy.hpp"
#include "world/figures.hpp"
#include "save/player_data.hpp"

using namespace qh;

namespace {

void setText(const Economy::Text& t, int64_t v) {
  if (t) t->text = std::to_string(v);
}

double nowSeconds(Engine& e) { return static_cast<double>(e.clock().unixTime()); }

}  // namespace

int Economy::availableGold() const { return sumInt(goldTotal, -static_cast<int64_t>(goldCost)); }

int Economy::taxCap() const { return sumInt(static_cast<int64_t>(maxCrowns) * 1000, -40000); }

int Economy::addToPool(int64_t amount) const {
  const int64_t pool = static_cast<int64_t>(taxes) + amount;
  return clampToInt(pool < maxTaxes ? pool : maxTaxes);
}

void Economy::showTaxFigures() {
  setText(taxesText1, taxes);
  setText(taxesText2, static_cast<int64_t>(taxes) * 2);
  setText(taxesText4, static_cast<int64_t>(taxes) * 4);
}

// A coin rises from the gold figure with the amount of one tick.
void Economy::flyCoin() {
  if (!colectUi || !point1Colect) return;
  GameObject& obj = engine().instantiate(colectUi, point1Colect->position(),
                                         point1Colect->rotation(), point1Colect.get());
  Coin* coin = obj.getComponent<Coin>();
  if (!coin) return;
  if (coin->textCoin) coin->textCoin->text = std::to_string(crowns);
  coin->p2 = point2Colect;
  coin->create();
}

Sequence Economy::goldTask() {
  for (;;) {
    co_await wait(20.0);
    if (crowns <= 0 || colecting) continue;
    reach().playOneShot(audioCoins, 1.0f);
    taxes = addToPool(crowns);
    if (PanelGold && PanelGold->activeSelf()) showTaxFigures();
    PlayerData::SetInt("taxes", taxes);
    timeTaxes = nowSeconds(engine());
    PlayerData::SetDouble("timeTaxes", timeTaxes);
    flyCoin();
  }
}

void Economy::colectGold() {
  reach().playOneShot(audioCoins, 1.0f);
  taxes = addToPool(crowns);
  PlayerData::SetInt("taxes", taxes);
  flyCoin();
}

// Taxes for the time the game was closed: a fraction of a period counts, and the
// pool may go past its cap until the next tick. Time that ran backwards (a clock
// set back, or corrected after running ahead) earns nothing, and a saved time
// that is no time at all counts as now; either way the new time is the base.
void Economy::creditClosedTime() {
  const double now = nowSeconds(engine());
  if (!std::isfinite(timeTaxes)) timeTaxes = now;
  const double periods = now > timeTaxes ? (now - timeTaxes) / 20.0 : 0.0;
  const double credit = std::trunc(periods * crowns);
  taxes = credit >= static_cast<double>(INT_MAX) ? INT_MAX
                                                 : sumInt(taxes, static_cast<int64_t>(credit));
  PlayerData::SetInt("taxes", taxes);
  timeTaxes = now;
  PlayerData::SetDouble("timeTaxes", timeTaxes);
}

void Economy::buttonShowGold() {
  reach().hideGoldPointer();
  showTaxFigures();
  if (taxesCollect) taxesCollect->setActive(true);
  reach().showPanel(PanelGold);
}

void Economy::buttonHideGold() { reach().hidePanel(PanelGold); }

void Economy::buttonColectGold(int n) {
  reach().makeSoundClic();
  goldTotal = sumInt(goldTotal, static_cast<int64_t>(n) * taxes);
  taxes = 0;
  setText(textGold, availableGold());
  reach().playOneShot(audioGold, 1.0f);
  reach().hidePanel(PanelGold);
  PlayerData::SetInt("goldTotal", goldTotal);
  PlayerData::SetInt("taxes", taxes);
}
