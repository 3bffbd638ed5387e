// Gold and taxes. The tax tick and the gold panel come with the economy; until then
// these keep the town's gold as it is.
#include "game/admin.hpp"

using namespace qh;

Sequence Admin::goldTask() { co_return; }
void Admin::colectGold() {}
void Admin::buttonShowGold() {}
void Admin::buttonHideGold() {}
void Admin::buttonColectGold(int) {}
