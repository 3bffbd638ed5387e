// The rating prompt's answers come with the prompt's own work.
#include "game/admin.hpp"

using namespace qh;

void Admin::buttonRateNo() {}
void Admin::buttonRateYes() {}
void Admin::buttonRateBad(int) {}
void Admin::buttonRateGood(int) {}
Sequence Admin::rateGoodE() { co_return; }
void Admin::buttonRate() {}
Sequence Admin::rateE() { co_return; }
