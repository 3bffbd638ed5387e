#pragma once
#include <cstdint>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "roofs/roof_parts.hpp"

// What the three roof kinds share: the cell, the current model and its parts.
class RoofBase : public qh::Component {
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
  // Replaces the model by roofs[kind] turned by yaw, coloured from the grid.
  void makeModel(int kind, float yaw, bool tile);
  // Clears the cell, gives the crown back, leaves debris; the sound and the save
  // only when the player removed it.
  void removeRoof(bool save, float debrisDrop);
  // Registers the cell at once; box and smoke, 2 s of building, then calculate().
  qh::Sequence construction(uint8_t orientation);
  // Hides the top of the block the roof stands on.
  void coverBlockBelow();

  virtual void calculate() = 0;
};
