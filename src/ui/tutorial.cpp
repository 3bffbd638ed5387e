#include "ui/tutorial.hpp"

#include "engine/engine.hpp"
#include "save/player_data.hpp"
#include "ui/hints.hpp"
#include "world/town_grid.hpp"

using namespace qh;

namespace {

void show(const Tutorial::GO& obj, bool s) {
  if (obj) obj->setActive(s);
}

}  // namespace

Sequence bouncePointer(Engine& e, Tutorial::GO pointer, Tutorial::GO first, Tutorial::GO second) {
  for (;;) {
    if (!pointer || !pointer->activeSelf()) co_return;
    if (first) e.tweenPosition(*pointer, first->position(), 0.5);
    co_await wait(0.5);
    if (second) e.tweenPosition(*pointer, second->position(), 0.5);
    co_await wait(0.5);
  }
}

void Tutorial::showPointer(const GO& pointer, const GO& text, const GO& start, const GO& other) {
  show(pointer, true);
  show(text, true);
  startSequence(bouncePointer(engine(), pointer, start, other));
}

void Tutorial::shown() {
  show(panelGame, false);
  if (hints) {
    hints->reach().setCameraEnabled(false);
    hints->reach().setImmobile(true);
  }
  for (const GO& b : buttons) show(b, false);
  for (const GO& o : standIns) show(o, true);
  done = 0;
  show(pointerMap, false);
  show(textMap, false);
  showPointer(pointerGui, textGui, point0Gui, pointFGui);
}

void Tutorial::update() {
  if (!hints || done >= 2) return;
  const world::HintsReach& a = hints->reach();
  if (buttons.size() > 5) show(buttons[5], false);
  if (done == 0) {
    // A building tool, not the delete or the select tool.
    if (a.type() != cell::empty && !a.select()) {
      show(pointerGui, false);
      show(textGui, false);
      done = 1;
      showPointer(pointerMap, textMap, point0Map, pointFMap);
    }
  } else if (a.crowns() > 0) {
    show(pointerMap, false);
    show(textMap, false);
    done = 2;
    startSequence(ending());
  }
}

Sequence Tutorial::ending() {
  Hints* h = hints;
  if (!h) co_return;
  PlayerData::SetInt("game", 1);
  // On the controller's component: this object is hidden before the slide ends.
  h->host().startSequence(h->hideMainGui());
  co_await wait(0.2);
  show(panelGame, true);
  for (const GO& b : buttons) show(b, true);
  for (const GO& o : standIns) show(o, false);
  if (hints) hints->showMainGui();
  gameObject().setActive(false);
}
