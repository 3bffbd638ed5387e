#pragma once
#include <cassert>
#include <unordered_map>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "world/hints_reach.hpp"
#include "world/subsystem.hpp"

// The main interface (the tools, the colours and the top bar) sliding out and in
// around the panels, the panel convention every panel opens and closes by, the
// hint pointers that bounce beside a button, and the tutorial's progress `game`.
//
// Invariants:
//   * Of a quick close and open of one object, the last asked wins, whichever
//     tween ends first. openObject counts each opening in `openCount_`, which
//     only grows; a disableObject hides the object at the end of its shrink only
//     if no opening came since it began. The main interface keeps the same rule
//     with `guiShownCount_`: a slide-out hides it only if no showMainGui came.
//   * hideMainGui turns the camera off and `immobile` false, and showMainGui
//     gives both back together: while a panel is open a finger on it neither
//     pans the town nor builds on it.
//   * The controller wires it once, in its created(), before any panel opens.
class Hints : public qh::world::Subsystem<qh::world::HintsReach> {
 public:
  using GO = qh::Handle<qh::GameObject>;

  // 0 until the tutorial's first piece stands, when "game" is saved as 1; the
  // start shows the tutorial only at 0.
  int game = 0;

  // ---- head-up display ----
  GO PanelGame, PanelMat, PanelResourses, PanelLoad;
  GO point0Right, point0Left, point0Top, pointFRight, pointFLeft, pointFTop;

  // ---- hint pointers and tutorial ----
  GO pointerGold, point1Gold, point2Gold;
  GO pointerSelect, point1Select, point2Select;
  GO pointerDiamonds, point1Diamonds, point2Diamonds;
  GO tutorial;

  // ---- main interface and hint pointers ----
  qh::Sequence hideMainGui();
  void showMainGui();
  // The tools, the colours and the top bar, shown or hidden together in place.
  void showMainPanels(bool shown);
  qh::Sequence disableObject(GO obj, double time);
  // Shows an object and grows it to full size over `time`; a disableObject still
  // shrinking it then leaves it open instead of hiding it afterwards.
  void openObject(const GO& obj, double time);
  // Canvas units an opened panel keeps clear of the safe area's edges.
  static constexpr float kPanelMargin = 20.0f;
  // The panel convention: a click, the panel grows open and the main interface
  // slides out; closing shrinks it away and slides the interface back.
  void showPanel(const GO& panel);
  void hidePanel(const GO& panel);
  void movePointerGold();
  void movePointerDiamonds();
  qh::Sequence movePointerGoldE();
  qh::Sequence movePointerSelectE();
  qh::Sequence movePointerDiamondsE();

 private:
  // Bumped by showMainGui so a slide-out still under way does not hide it again.
  int guiShownCount_ = 0;
  std::unordered_map<const qh::GameObject*, unsigned> openCount_;
};
