#pragma once
#include <cstdint>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "town/roofs/roof_parts.hpp"
#include "town/town_piece.hpp"

// What the three roof kinds share: the cell, the current model and its parts.
class RoofBase : public qh::Component, public pieces::TownPiece {
 public:
  uint8_t X = 0;
  uint8_t Y = 0;
  uint8_t Z = 0;
  qh::Handle<RoofParts> roofParts;
  qh::Handle<qh::GameObject> roofObj;

  // Cell from the piece's position, halves to even.
  void findCell();
  // Writes the roof into the town grid from the controller's selection.
  void registerCell(uint8_t orientation);
  // Replaces the model by roofs[kind] turned by yaw, coloured from the grid: a
  // tile on the single slopes, paint alone on the others.
  void makeModel(int kind, int yaw, bool tile);
  // Clears the cell and lets every neighbour see the gap; gives the crown back and
  // leaves debris. The sound and the save only when the player removed it.
  void removeRoof(bool save, float debrisDrop, bool diagonals);
  // Registers the cell at once; box and smoke, 2 s of building, then calculate().
  qh::Sequence construction(uint8_t orientation);
  // Hides the top of the block the roof stands on.
  void coverBlockBelow();

  // The faces on which this roof carries a trim of its own (roofs A and B; a roof C
  // chooses its trims with its model).
  virtual bool trimsFace(int) const { return false; }
  // Shows the trim on `face` while the cell beside it is empty, hides it otherwise.
  void refreshEdge(int face);

  virtual void calculate() = 0;

 protected:
  // A turn or a removal that came after the tap's save: the town must be saved again.
  static void changedTown();
};

// Roofs A and B: they lie along an axis, the one the camera asks for or else the
// other one, and are refused when neither fits.
class AxisRoof : public RoofBase {
 public:
  uint8_t rotation = 0;  // axis 0: across it lie faces 1 and 3 (X-1, X+1); 1: faces 0 and 2

  // Starts the search and the construction on the roof itself.
  void build();
  // The search of a new roof: the asked axis, then the other; its first step runs at once.
  qh::Sequence getAngle();
  // Re-checks the axis after a neighbour changed: keeps it, turns, or goes.
  void rebuild();
  virtual void destroy(bool save) = 0;

 protected:
  // Whether the folded axis fits the kind; roof B also chooses its slope here.
  virtual bool axisFits() = 0;
  // The kind's own mark that the other axis is being tried.
  virtual bool& triedOther() = 0;
  // Camera facings 2 and 3 ask for the same axes as 0 and 1.
  void fold() { rotation = static_cast<uint8_t>(rotation % 2); }
};

namespace roofs {

// Nothing at the roof's level that a slope could not fall over, and no block
// under it: a side a roof A or B may lean toward.
bool freeSide(const Town& t, int x, int y, int z);
// The roof A or B in cell (x, y, z), if any, re-checks its trim on `face`.
void refreshEdge(const Town& t, int x, int y, int z, int face);
// The roof C roofs on the four diagonals of (x, y, z) whose shape reads diagonal
// cells (those of level 4 or 1) re-shape.
void refreshDiagonals(const Town& t, int x, int y, int z);
// Cell (x, y, z) changed: the roof beside it across `face` adapts: a roof C
// re-shapes, a roof A or B re-checks its trim toward the cell.
void tellNeighbour(const Town& t, int x, int y, int z, int face);
// Saves the town when roofs turned, re-shaped their saved cell or went away since
// the tap that started it all was saved. Called at the end of every build.
void saveChanges(Town& t);

}  // namespace roofs
