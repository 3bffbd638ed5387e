/*
 * Answers the hints from the subsystem that owns each value, read afresh at each call.
 */
#include "game/hints_wiring.hpp"

#include "game/admin.hpp"
#include "ui/camera.hpp"

void HintsWiring::makeSoundClic() { a.ambience.makeSoundClic(); }
void HintsWiring::closePalette() { a.tools.closePalette(); }
void HintsWiring::setCameraEnabled(bool enabled) {
  // Without a camera mover the request is dropped, and it is not remembered for later.
  if (a.ambience.mvCamera) a.ambience.mvCamera->enabled = enabled;
}
void HintsWiring::setImmobile(bool immobile) { a.tools.immobile = immobile; }
int HintsWiring::taxes() const { return a.economy.taxes; }
int HintsWiring::crowns() const { return a.economy.crowns; }
uint8_t HintsWiring::type() const { return a.tools.type; }
bool HintsWiring::select() const { return a.tools.select; }
