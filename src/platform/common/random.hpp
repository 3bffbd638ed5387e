#pragma once
#include <cstdint>
#include <optional>
#include <random>

#include "engine/services.hpp"

namespace qh::platform {

// Uniform integers for the window and the browser: seeded from the system's
// entropy unless a seed is given (scripted sessions draw the same every run).
class SystemRandom : public Random {
 public:
  explicit SystemRandom(std::optional<uint32_t> seed = std::nullopt);
  int range(int minInclusive, int maxExclusive) override;

 private:
  std::mt19937 rng_;
};

}  // namespace qh::platform
