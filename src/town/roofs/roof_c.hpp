#pragma once
#include "town/roofs/roof.hpp"

// Joining roof (cell code 100): counts the faces closed by blocks, roofs B and
// other roofs C, and picks the model that joins them into one roof.
class RoofC : public RoofBase {
 public:
  int angle = 0;
  bool side0 = false, side1 = false, side2 = false, side3 = false;
  uint8_t level = 0;  // closed faces, 0..4

  // Runs on the controller.
  qh::Sequence build();
  void buildInit();
  // Counts the faces again and re-shapes; tells nobody.
  void recalculate();
  void calculate() override;
  void create();
  void destroy(bool save);

 private:
  void countFaces();
  bool side(int face) const;
  void createEnd(int closed);
  void createInside();
};
