/*
 * Passes the menus' click sound to the ambience and their panel work to the hints, so that panels
 * opened from either follow one convention.
 */
#include "game/menus_wiring.hpp"

#include "game/admin.hpp"

using GO = qh::Handle<qh::GameObject>;

void MenusWiring::makeSoundClic() { a.ambience.makeSoundClic(); }
void MenusWiring::showPanel(const GO& panel) { a.hints.showPanel(panel); }
void MenusWiring::hidePanel(const GO& panel) { a.hints.hidePanel(panel); }
qh::Sequence MenusWiring::disableObject(GO obj, double time) { return a.hints.disableObject(obj, time); }
void MenusWiring::openObject(const GO& obj, double time) { a.hints.openObject(obj, time); }
