// Undo and redo of the player's town changes. A step writes the other side of the
// change into the grid and rebuilds the town from it as a start does, so every
// neighbour takes the shape it would have after a restart, and crowns and bound
// gold follow from the pieces that stand.
#include <cassert>

#include "engine/engine.hpp"
#include "engine/ui.hpp"
#include "town/particles.hpp"
#include "town/piece_cells.hpp"
#include "save/player_data.hpp"

using namespace qh;

void Town::townChanged() {
  if (!history.started() || settlingChange_) return;
  settlingChange_ = true;
  host().startSequence(settleTownChange());
}

Sequence Town::settleTownChange() {
  // What a tap sets off ends with its build: roofs turn, railings hide sides.
  co_await nextFrame();
  co_await until([this] { return !building; });
  history.record();
  settlingChange_ = false;
  refreshHistoryButtons();
}

void Town::buttonUndo() { stepHistory(true); }
void Town::buttonRedo() { stepHistory(false); }

void Town::stepHistory(bool back) {
  if (building || settlingChange_ || !history.started()) return;
  const TownChange* change = history.next(back);
  if (!change) return;
  if (!history.matches(*change, back)) {
    history.clear();
    refreshHistoryButtons();
    return;
  }
  // Bringing pieces back asks what a tap would: room under the crown cap and
  // 1000 free gold for each.
  const int added = change->piecesAdded(back);
  if (added > 0) {
    if (reach().crowns() + added > reach().maxCrowns()) {
      reach().movePointerDiamonds();
      return;
    }
    if (static_cast<long long>(reach().goldTotal()) - reach().goldCost() < 1000LL * added) {
      reach().movePointerGold();
      return;
    }
  }

  // Pieces that go leave their debris where they stood.
  std::vector<vec3> gone;
  for (const auto& c : change->cells) {
    const CellLook& to = back ? c.before : c.after;
    if (to.code != 0) continue;
    const uint32_t z = c.index % GZ, y = c.index / GZ % GY, x = c.index / (GZ * GY);
    gone.push_back(pieces::cellPos(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)));
  }

  history.apply(back);
  assert(history.matches(*history.next(!back), !back) && "the grid shows the step just taken");
  settlingChange_ = true;  // the rebuild's own crowns are not a change
  for (auto& h : cubes.data) {
    if (h) h->destroy();
    h.reset();
  }
  for (auto& column : tops) column.fill(0);
  reach().resetCrowns();
  buildInit();
  reach().calculateCrowns(0);
  settlingChange_ = false;
  PlayerData::SaveCubes();

  for (const vec3& at : gone) pieces::spawn(*this, debrisPref, at);
  if (added > 0)
    reach().makeSoundBuild();
  else
    reach().makeSoundDestroy();
  refreshHistoryButtons();
}

void Town::refreshHistoryButtons() {
  // A step that cannot be taken shows dimmed: the picture, not the wider
  // see-through hit area a small button sits in.
  auto dim = [](const GO& b, bool can) {
    if (!b) return;
    UIImage* img = b->getComponent<UIImage>();
    if (!img || !img->sprite)
      for (GameObject* c : b->children())
        if (auto* look = c->getComponent<UIImage>()) img = look;
    if (img) img->color.a = can ? 1.0f : 0.4f;
  };
  dim(ButtonUndo, history.next(true) != nullptr);
  dim(ButtonRedo, history.next(false) != nullptr);
}
