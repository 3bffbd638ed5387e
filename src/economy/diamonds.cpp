// Crowns, levels and the diamond trade: not open yet.
#include "game/admin.hpp"

using namespace qh;

void Admin::buttonShowDiamonds() {}
void Admin::buttonHideDiamonds() {}
void Admin::buttonColectDiamonds(int) {}
Sequence Admin::end() { co_return; }
void Admin::buttonUnlockCrw() {}
void Admin::resetLevel() {}
void Admin::AddDiamonds(int) {}
