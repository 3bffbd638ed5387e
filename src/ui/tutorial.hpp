#pragma once
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"

namespace qh {
class Engine;
}
class Hints;

// The bounce of the tutorial's and the hint pointers: to `first`, then to `second`,
// half a second each, again and again until the pointer is hidden.
qh::Sequence bouncePointer(qh::Engine& e, qh::Handle<qh::GameObject> pointer,
                           qh::Handle<qh::GameObject> first, qh::Handle<qh::GameObject> second);

// The first-run tutorial on the scene's `tutorial` object: shown by the start on a
// new game, it points at the tools until the player picks a building tool, then
// at the sea until the first piece stands, and then gives the interface back.
class Tutorial : public qh::Component {
 public:
  using GO = qh::Handle<qh::GameObject>;

  GO panelGame;              // hidden during the tutorial
  std::vector<GO> buttons;   // 6: hidden during the tutorial; [5] again every frame
  GO pointerGui, point0Gui, pointFGui;
  GO pointerMap, point0Map, pointFMap;
  // The words beside each pointer, shown and hidden with it.
  GO textGui, textMap;
  // Plain pictures that stand in for hidden buttons while the tutorial runs (the
  // figures' icons), hidden again with its ending.
  std::vector<GO> standIns;
  int done = 0;  // 0 choose a tool, 1 place a piece, 2 finishing
  // The interface it takes away and gives back; the scene sets it.
  Hints* hints = nullptr;

  Tutorial() : buttons(6) {}
  void shown() override;
  void update() override;

 private:
  qh::Sequence ending();
  void showPointer(const GO& pointer, const GO& text, const GO& start, const GO& other);
};
