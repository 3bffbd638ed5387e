#pragma once
#include "town/roofs/roof.hpp"

// Single-slope roof (cell code 101): it falls toward a free side of its axis and
// shows its trims on the two faces of the other axis.
class RoofB : public AxisRoof {
 public:
  int angle = 0;  // yaw of the model: 0 falls toward face 0, 90 face 3, 180 face 2, 270 face 1
  bool tryB = false;

  void buildInit();
  void calculate() override;
  void destroy(bool save) override;

  bool trimsFace(int face) const override { return face % 2 == ((angle / 90) % 2 == 0 ? 1 : 0); }

 protected:
  // Sets `angle` toward a free side of the axis (the minus side wins); false
  // when neither side is free.
  bool axisFits() override;
  bool& triedOther() override { return tryB; }

 private:
  void makeShape();
};
