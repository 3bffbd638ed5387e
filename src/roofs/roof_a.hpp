#pragma once
#include "roofs/roof.hpp"

// Double-slope roof (cell code 102): it lies along one axis, leans over the two
// free sides across it and shows its gables on the two faces along it.
class RoofA : public RoofBase {
 public:
  uint8_t rotation = 0;  // axis 0 (ridge along Z) or 1 (ridge along X); 2 and 3 fold
  bool tryA = false;

  // Starts its own orientation search and construction on the roof.
  void build();
  qh::Sequence getAngle();
  void buildInit();
  // Re-checks the axis after a block came beside it: turns, keeps it or goes.
  void rebuild();
  void calculate() override;
  void destroy(bool save);

  bool trimsFace(int face) const override { return face % 2 == rotation % 2; }

 private:
  void fold();
  bool axisFits() const;
  void makeShape();
};
