#pragma once
#include "engine/audio.hpp"

namespace qh::world {

// What the ambience needs of the others: the clips of the trade's sounds it
// plays for them (the economy owns them).
struct AmbienceReach {
  virtual ~AmbienceReach() = default;
  virtual const AudioClipRef& audioCrowns() const = 0;
  virtual const AudioClipRef& audioGems() const = 0;
};

}  // namespace qh::world
