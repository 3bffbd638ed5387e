/*
 * Forwards the tools' requests to the economy, hints and ambience parts of the controller, keeping
 * no state of its own, so the unlock arrays returned by reference are the economy's live ones.
 */
#include "game/tools_wiring.hpp"

#include "game/admin.hpp"

void ToolsWiring::makeSoundClic() { a.ambience.makeSoundClic(); }
void ToolsWiring::showShop() { a.economy.showShop(); }
const qh::BoolArray& ToolsWiring::unlocks() const { return a.economy.unlocks; }
const qh::BoolArray& ToolsWiring::unlocksColors() const { return a.economy.unlocksColors; }
const qh::BoolArray& ToolsWiring::unlocksSpecials() const { return a.economy.unlocksSpecials; }
void ToolsWiring::openObject(const qh::Handle<qh::GameObject>& obj, double time) {
  a.hints.openObject(obj, time);
}
qh::Sequence ToolsWiring::disableObject(qh::Handle<qh::GameObject> obj, double time) {
  return a.hints.disableObject(std::move(obj), time);
}
void ToolsWiring::hidePointerSelect() {
  // The pointer may be unset, in which case nothing happens.
  if (a.hints.pointerSelect) a.hints.pointerSelect->setActive(false);
}
