/*
 * Carries out the visit's requests on the controller's hints, menus, tools, ambience and town, and
 * builds the town's model on demand. It holds no state besides the reference to the controller.
 */
#include "game/visit_wiring.hpp"

#include "game/admin.hpp"
#include "game/town_model.hpp"
#include "ui/camera.hpp"

using namespace qh;

void VisitWiring::makeSoundClic() { a.ambience.makeSoundClic(); }
void VisitWiring::makeSoundBuy() { a.ambience.makeSoundBuy(); }
void VisitWiring::showMainPanels(bool shown) { a.hints.showMainPanels(shown); }
VisitWiring::GO VisitWiring::tutorial() const { return a.hints.tutorial; }
void VisitWiring::closePalette() { a.tools.closePalette(); }
Sequence VisitWiring::showSubPanel(GO panel) { return a.menus.showSubPanel(std::move(panel)); }
void VisitWiring::hidePanel(const GO& panel) { a.hints.hidePanel(panel); }
void VisitWiring::openObject(const GO& obj, double time) { a.hints.openObject(obj, time); }
Sequence VisitWiring::disableObject(GO obj, double time) { return a.hints.disableObject(std::move(obj), time); }
// Stores the number and does nothing more; getLanguage is a separate call.
void VisitWiring::setLanguage(int language) { a.menus.language = language; }
void VisitWiring::getLanguage() { a.menus.getLanguage(); }
void VisitWiring::setSound(bool on) { a.menus.sound = on; }
// Gives an empty handle while there is no camera mover, so callers must check the result.
VisitWiring::GO VisitWiring::cameraRig() {
  return a.ambience.mvCamera ? a.ambience.mvCamera->gameObject().handle() : GO();
}
TownGrid& VisitWiring::townGrid() { return a.town; }
// The empty braces select the default export options.
std::vector<unsigned char> VisitWiring::townModel(std::string* error) { return game::townModel(a, {}, error); }
