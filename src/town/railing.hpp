#pragma once
#include <array>
#include <cstdint>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "town/town_piece.hpp"

// A fence on top of a block. Sides toward railings and blocks are hidden, so
// neighbouring railings join into one fence.
class Railing : public qh::Component, public pieces::TownPiece {
 public:
  uint8_t X = 0;
  uint8_t Y = 0;
  uint8_t Z = 0;
  std::array<qh::Handle<qh::GameObject>, 4> Pillars{};  // posts by corner index
  std::array<qh::Handle<qh::GameObject>, 4> walls{};    // fence sides by face index

  // Runs on the controller: box and smoke, 2 s wait, then the sides adapt.
  qh::Sequence build();
  void buildInit();
  void calculatePillars();
  // save is true only when the player removes the railing itself.
  void destroy(bool save);
};
