#pragma once
#include "town/roofs/roof.hpp"

// Double-slope roof (cell code 102): it lies along one axis, leans over the two
// free sides across it and shows its gables on the two faces along it.
class RoofA : public AxisRoof {
 public:
  bool tryA = false;

  void buildInit();
  void calculate() override;
  void destroy(bool save) override;

  bool trimsFace(int face) const override { return face % 2 == rotation % 2; }

 protected:
  bool axisFits() override;
  bool& triedOther() override { return tryA; }

 private:
  void makeShape();
};
