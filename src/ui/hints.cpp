// Sliding the main interface out and in around panels, closing objects, and the
// hint pointers that bounce beside a button.
#include "ui/hints.hpp"

#include <cassert>

#include "engine/engine.hpp"
#include "engine/ui.hpp"
#include "ui/tutorial.hpp"

using namespace qh;

namespace {

void tweenTo(Engine& e, const Hints::GO& obj, const Hints::GO& anchor, double t) {
  if (obj && anchor) e.tweenPosition(*obj, anchor->position(), t);
}

void show(const Hints::GO& obj, bool s) {
  if (obj) obj->setActive(s);
}

}  // namespace

Sequence Hints::hideMainGui() {
  reach_->closePalette();
  reach_->setCameraEnabled(false);
  reach_->setImmobile(false);
  tweenTo(host_->engine(), PanelGame, pointFRight, 0.2);
  tweenTo(host_->engine(), PanelMat, pointFLeft, 0.2);
  tweenTo(host_->engine(), PanelResourses, pointFTop, 0.2);
  const int shownBefore = guiShownCount_;
  co_await wait(0.2);
  // A panel closed during the slide brought the interface back; leave it shown.
  if (guiShownCount_ != shownBefore) co_return;
  showMainPanels(false);
}

void Hints::showMainPanels(bool shown) {
  for (const GO* panel : {&PanelGame, &PanelMat, &PanelResourses}) show(*panel, shown);
}

void Hints::showMainGui() {
  ++guiShownCount_;
  reach_->setCameraEnabled(true);
  reach_->setImmobile(true);
  showMainPanels(true);
  tweenTo(host_->engine(), PanelGame, point0Right, 0.2);
  tweenTo(host_->engine(), PanelMat, point0Left, 0.2);
  tweenTo(host_->engine(), PanelResourses, point0Top, 0.2);
}

void Hints::openObject(const GO& obj, double time) {
  if (!obj) return;
  ++openCount_[obj.get()];
  obj->setActive(true);
  // A panel wider or taller than the screen's safe area (the shop on a phone held
  // upright) opens smaller, so its buttons stay on the screen.
  const UIRect* r = obj->getComponent<UIRect>();
  const float fit = r ? r->fitScale(kPanelMargin) : 1.0f;
  host_->engine().tweenScale(*obj, vec3(fit, fit, 0), time);
}

void Hints::showPanel(const GO& panel) {
  reach_->makeSoundClic();
  openObject(panel, 0.2);
  host_->startSequence(hideMainGui());
}

void Hints::hidePanel(const GO& panel) {
  reach_->makeSoundClic();
  host_->startSequence(disableObject(panel, 0.2));
  showMainGui();
}

Sequence Hints::disableObject(GO obj, double time) {
  if (!obj) co_return;
  host_->engine().tweenScale(*obj, vec3(0.0f), time);
  const unsigned opened = openCount_[obj.get()];
  co_await wait(time);
  // Opened again while it shrank (a quick second tap): it stays open.
  if (!obj) co_return;
  assert(openCount_[obj.get()] >= opened && "openings are only ever counted up");
  if (openCount_[obj.get()] == opened) obj->setActive(false);
}

void Hints::movePointerGold() {
  const bool toSelect = reach_->taxes() < 5001;
  GO& p = toSelect ? pointerSelect : pointerGold;
  if (!p || p->activeSelf()) return;
  p->setActive(true);
  const GO& start = toSelect ? point1Select : point1Gold;
  if (start) p->setPosition(start->position());
  host_->startSequence(toSelect ? movePointerSelectE() : movePointerGoldE());
}

void Hints::movePointerDiamonds() {
  if (!pointerDiamonds || pointerDiamonds->activeSelf()) return;
  pointerDiamonds->setActive(true);
  if (point1Diamonds) pointerDiamonds->setPosition(point1Diamonds->position());
  host_->startSequence(movePointerDiamondsE());
}

// A hint pointer starts at its first anchor and moves to the other first.
Sequence Hints::movePointerGoldE() { return bouncePointer(host_->engine(), pointerGold, point2Gold, point1Gold); }

Sequence Hints::movePointerSelectE() {
  return bouncePointer(host_->engine(), pointerSelect, point2Select, point1Select);
}

Sequence Hints::movePointerDiamondsE() {
  return bouncePointer(host_->engine(), pointerDiamonds, point2Diamonds, point1Diamonds);
}
