#pragma once
#include "engine/object.hpp"

// What a tap on the town meets: the faces of the pieces and the open sea.
namespace qh::world {

// A tap target on a piece: it answers to the offset of the neighbouring cell a tap
// on it fills.
class FaceTarget : public Component {
 public:
  virtual bool answers(int x, int y, int z) const = 0;
};

// The open sea's tap target over one cell.
class SeaTarget : public Component {};

}  // namespace qh::world
