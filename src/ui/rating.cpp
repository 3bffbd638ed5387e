// The rating prompt's answers and the credits panel's rating button.
#include <cassert>

#include "engine/engine.hpp"
#include "save/player_data.hpp"
#include "ui/menus.hpp"

using namespace qh;

namespace {

double now(Engine& e) { return static_cast<double>(e.clock().unixTime()); }

}  // namespace

void Menus::buttonRateNo() {
  // A day's grace from this answer, not from the start that asked.
  timeRate = now(engine());
  PlayerData::SetDouble("timeRate", timeRate);
  reach_->hidePanel(panelRate);
}

void Menus::buttonRateYes() {
  reach_->makeSoundClic();
  if (ratePart1) ratePart1->setActive(false);
  if (ratePart2) ratePart2->setActive(true);
}

void Menus::buttonRateBad(int n) {
  assert(stars.size() == 5);
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->setActive(static_cast<int>(i) < n);
  PlayerData::SetInt("game", 2);
  reach_->hidePanel(panelRate);
}

void Menus::buttonRateGood(int n) {
  buttonRateBad(n);
  startSequence(rateGoodE());
}

Sequence Menus::rateGoodE() {
  co_await wait(0.4);
  openPage(gamePage);
}

void Menus::buttonRate() {
  PlayerData::SetInt("game", 2);
  reach_->hidePanel(PanelCredits);
  startSequence(rateE());
}

// The credits' rating opens the page as a good rating does.
Sequence Menus::rateE() { return rateGoodE(); }
