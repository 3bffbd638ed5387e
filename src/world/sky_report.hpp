#pragma once

namespace qh::world {

// What the sky shows, for the dump: presets 1 day, 2 sunset, 3 night, 4 rain, or
// 0 for none. The scene's sky presets fill it, on the object "PromotionManager".
class SkyReport {
 public:
  virtual ~SkyReport() = default;
  virtual int shownPreset() const = 0;
  // The preset the light is still easing toward, 0 once it has arrived.
  virtual int easingToward() const = 0;
};

}  // namespace qh::world
