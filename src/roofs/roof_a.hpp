#pragma once
#include "roofs/roof.hpp"

// Double-slope roof (cell code 102).
class RoofA : public RoofBase {
 public:
  uint8_t rotation = 0;  // axis 0 or 1
  bool tryA = false;

  // Starts its own construction on the roof.
  void build();
  void buildInit();
  void rebuild();
  void calculate() override;
  void destroy(bool save);
};
