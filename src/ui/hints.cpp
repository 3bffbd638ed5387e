// Sliding the main interface out and in around panels, closing objects, and the
// hint pointers that bounce beside a button.
#include "engine/engine.hpp"
#include "engine/ui.hpp"
#include "game/admin.hpp"
#include "ui/camera.hpp"
#include "ui/tutorial.hpp"

using namespace qh;

namespace {

void tweenTo(Engine& e, const Admin::GO& obj, const Admin::GO& anchor, double t) {
  if (obj && anchor) e.tweenPosition(*obj, anchor->position(), t);
}

void show(const Admin::GO& obj, bool s) {
  if (obj) obj->setActive(s);
}

}  // namespace

Sequence Admin::hideMainGui() {
  closePalette();
  if (ambience.mvCamera) ambience.mvCamera->enabled = false;
  immobile = false;
  tweenTo(engine(), PanelGame, pointFRight, 0.2);
  tweenTo(engine(), PanelMat, pointFLeft, 0.2);
  tweenTo(engine(), PanelResourses, pointFTop, 0.2);
  const int shownBefore = guiShownCount_;
  co_await wait(0.2);
  // A panel closed during the slide brought the interface back; leave it shown.
  if (guiShownCount_ != shownBefore) co_return;
  showMainPanels(false);
}

void Admin::showMainPanels(bool shown) {
  for (const GO* panel : {&PanelGame, &PanelMat, &PanelResourses}) show(*panel, shown);
}

void Admin::showMainGui() {
  ++guiShownCount_;
  if (ambience.mvCamera) ambience.mvCamera->enabled = true;
  immobile = true;
  showMainPanels(true);
  tweenTo(engine(), PanelGame, point0Right, 0.2);
  tweenTo(engine(), PanelMat, point0Left, 0.2);
  tweenTo(engine(), PanelResourses, point0Top, 0.2);
}

void Admin::openObject(const GO& obj, double time) {
  if (!obj) return;
  ++openCount_[obj.get()];
  obj->setActive(true);
  // A panel wider or taller than the screen's safe area (the shop on a phone held
  // upright) opens smaller, so its buttons stay on the screen.
  const UIRect* r = obj->getComponent<UIRect>();
  const float fit = r ? r->fitScale(kPanelMargin) : 1.0f;
  engine().tweenScale(*obj, vec3(fit, fit, 0), time);
}

void Admin::showPanel(const GO& panel) {
  ambience.makeSoundClic();
  openObject(panel, 0.2);
  startSequence(hideMainGui());
}

void Admin::hidePanel(const GO& panel) {
  ambience.makeSoundClic();
  startSequence(disableObject(panel, 0.2));
  showMainGui();
}

Sequence Admin::disableObject(GO obj, double time) {
  if (!obj) co_return;
  engine().tweenScale(*obj, vec3(0.0f), time);
  const unsigned opened = openCount_[obj.get()];
  co_await wait(time);
  // Opened again while it shrank (a quick second tap): it stays open.
  if (obj && openCount_[obj.get()] == opened) obj->setActive(false);
}

void Admin::movePointerGold() {
  const bool toSelect = economy.taxes < 5001;
  GO& p = toSelect ? pointerSelect : pointerGold;
  if (!p || p->activeSelf()) return;
  p->setActive(true);
  const GO& start = toSelect ? point1Select : point1Gold;
  if (start) p->setPosition(start->position());
  startSequence(toSelect ? movePointerSelectE() : movePointerGoldE());
}

void Admin::movePointerDiamonds() {
  if (!pointerDiamonds || pointerDiamonds->activeSelf()) return;
  pointerDiamonds->setActive(true);
  if (point1Diamonds) pointerDiamonds->setPosition(point1Diamonds->position());
  startSequence(movePointerDiamondsE());
}

// A hint pointer starts at its first anchor and moves to the other first.
Sequence Admin::movePointerGoldE() { return bouncePointer(engine(), pointerGold, point2Gold, point1Gold); }

Sequence Admin::movePointerSelectE() {
  return bouncePointer(engine(), pointerSelect, point2Select, point1Select);
}

Sequence Admin::movePointerDiamondsE() {
  return bouncePointer(engine(), pointerDiamonds, point2Diamonds, point1Diamonds);
}
