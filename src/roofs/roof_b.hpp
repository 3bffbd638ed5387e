#pragma once
#include "roofs/roof.hpp"

// Single-slope roof (cell code 101).
class RoofB : public RoofBase {
 public:
  uint8_t rotation = 0;  // axis 0 or 1
  int angle = 0;         // yaw of the model: 0, 90, 180, 270
  bool tryB = false;

  // Starts its own construction on the roof.
  void build();
  void buildInit();
  void rebuild();
  void calculate() override;
  void destroy(bool save);
};
