// The rating prompt's answers and the credits panel's rating button.
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "save/player_data.hpp"

using namespace qh;

namespace {

double now(Engine& e) { return static_cast<double>(e.clock().unixTime()); }

}  // namespace

void Admin::buttonRateNo() {
  // A day's grace from this answer, not from the start that asked.
  timeRate = now(engine());
  PlayerData::SetDouble("timeRate", timeRate);
  hidePanel(panelRate);
}

void Admin::buttonRateYes() {
  ambience.makeSoundClic();
  if (ratePart1) ratePart1->setActive(false);
  if (ratePart2) ratePart2->setActive(true);
}

void Admin::buttonRateBad(int n) {
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->setActive(static_cast<int>(i) < n);
  PlayerData::SetInt("game", 2);
  hidePanel(panelRate);
}

void Admin::buttonRateGood(int n) {
  buttonRateBad(n);
  startSequence(rateGoodE());
}

Sequence Admin::rateGoodE() {
  co_await wait(0.4);
  openPage(gamePage);
}

void Admin::buttonRate() {
  PlayerData::SetInt("game", 2);
  hidePanel(PanelCredits);
  startSequence(rateE());
}

// The credits' rating opens the page as a good rating does.
Sequence Admin::rateE() { return rateGoodE(); }
