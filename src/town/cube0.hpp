#pragma once
#include <array>
#include <cstdint>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "town/town_piece.hpp"

// A sea platform at level 0. Neighbouring platforms read as one deck: a side face
// only where no platform is beside it, a corner pillar only where the outline turns.
class cube0 : public qh::Component, public pieces::TownPiece {
 public:
  std::array<qh::Handle<qh::GameObject>, 4> walls{};    // side faces by face index
  std::array<qh::Handle<qh::GameObject>, 4> pillars{};  // corner pillars by corner index
  qh::Handle<qh::GameObject> floor;
  uint8_t X = 0;
  uint8_t Z = 0;

  // Runs on the controller: box and smoke, 2 s wait, then the deck appears.
  qh::Sequence build();
  void buildInit();
  void destroy();
};
