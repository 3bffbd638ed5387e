#pragma once
#include "roofs/roof.hpp"

// Joining roof (cell code 100): merges with the blocks and roofs around it.
class RoofC : public RoofBase {
 public:
  int angle = 0;
  bool side0 = false, side1 = false, side2 = false, side3 = false;
  uint8_t level = 0;  // closed faces, 0..4

  // Runs on the controller.
  qh::Sequence build();
  void buildInit();
  void recalculate();
  void calculate() override;
  void create();
  void destroy(bool save);
};
