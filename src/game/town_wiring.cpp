/*
 * Answers the town's questions and requests by forwarding them to the controller's tools, economy,
 * hints, visit and ambience parts. Nothing is cached, so an answer reflects the controller at the
 * moment of the call. Two methods change fields directly instead of forwarding: specialSpent and
 * resetCrowns.
 */
#include "game/town_wiring.hpp"

#include "engine/engine.hpp"
#include "game/admin.hpp"

using namespace qh;

CellCode TownWiring::type() const { return a.tools.type; }
uint8_t TownWiring::color() const { return a.tools.color; }
uint8_t TownWiring::special() const { return a.tools.special; }
uint8_t TownWiring::rotation() const { return a.tools.rotation; }
bool TownWiring::select() const { return a.tools.select; }
void TownWiring::specialSpent() {
  // The button may be unset; the special is cleared either way, and only the animation is skipped.
  if (a.tools.ButtonSpecials) a.engine().tweenScale(*a.tools.ButtonSpecials, vec3(1, 1, 0), 0.1);
  a.tools.special = 0;
}
bool TownWiring::pointerOverInterface() const { return Admin::IsPointerOverUIOject(); }
bool TownWiring::immobile() const { return a.tools.immobile; }
bool TownWiring::tapSpentOutsideTown() { return a.visit.tapSpentOutsideTown(); }
void TownWiring::calculateCrowns(int n) { a.economy.calculateCrowns(n); }
bool TownWiring::checkGold() const { return a.economy.checkGold(); }
bool TownWiring::checkCrowns() const { return a.economy.checkCrowns(); }
void TownWiring::colectGold() { a.economy.colectGold(); }
int TownWiring::crowns() const { return a.economy.crowns; }
int TownWiring::maxCrowns() const { return a.economy.maxCrowns; }
int TownWiring::goldTotal() const { return a.economy.goldTotal; }
int TownWiring::goldCost() const { return a.economy.goldCost; }
// Clears the running crowns and the gold cost together, while maxCrowns and goldTotal keep their
// values.
void TownWiring::resetCrowns() {
  a.economy.crowns = 0;
  a.economy.goldCost = 0;
}
void TownWiring::movePointerGold() { a.hints.movePointerGold(); }
void TownWiring::movePointerDiamonds() { a.hints.movePointerDiamonds(); }
void TownWiring::makeSoundBuild() { a.ambience.makeSoundBuild(); }
void TownWiring::makeSoundDestroy() { a.ambience.makeSoundDestroy(); }
