#pragma once
#include <cstdint>
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "town/town_piece.hpp"
#include "world/tap_targets.hpp"

// A small decoration at level 1. It has no neighbour rules, and the whole piece is
// its own tap target, whatever face the finger is on.
class Ornament : public qh::world::FaceTarget, public pieces::TownPiece {
 public:
  uint8_t X = 0;
  uint8_t Y = 0;
  uint8_t Z = 0;
  uint8_t type = 0;  // cell code 1..48

  // Runs on the controller: box and smoke, 2 s wait, then the model appears.
  qh::Sequence build();
  void buildInit();
  // save is true only when the player removes the ornament itself.
  void destroy(bool save);
  // The delete tool removes it on a tap, even while a panel is open or a build runs.
  void clicked() override;
  bool answers(int, int, int) const override { return true; }
};

// On the root of each ornament model: the parts that take the ornament's colour.
class OrnamentParts : public qh::Component {
 public:
  std::vector<qh::Handle<qh::GameObject>> allParts;

  void paint(const Town& town, uint8_t color);
};
