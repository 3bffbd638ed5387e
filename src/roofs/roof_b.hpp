#pragma once
#include "roofs/roof.hpp"

// Single-slope roof (cell code 101): it falls toward a free side of its axis and
// shows its trims on the two faces of the other axis.
class RoofB : public RoofBase {
 public:
  uint8_t rotation = 0;  // axis 0 (leans toward X-1 or X+1) or 1 (Z-1 or Z+1)
  int angle = 0;         // yaw of the model: 0 falls toward face 0, 90 face 3, 180 face 2, 270 face 1
  bool tryB = false;

  // Starts its own orientation search and construction on the roof.
  void build();
  qh::Sequence getAngle();
  void buildInit();
  // Re-checks axis and slope after a neighbour changed: turns, keeps it or goes.
  void rebuild();
  void calculate() override;
  void destroy(bool save);

  bool trimsFace(int face) const override { return face % 2 == ((angle / 90) % 2 == 0 ? 1 : 0); }

 private:
  void fold();
  // Sets `angle` toward a free side of the axis (the minus side wins); false
  // when neither side is free.
  bool slopeFits();
  void makeShape();
};
