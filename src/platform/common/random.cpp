#include "platform/common/random.hpp"

namespace qh::platform {

SystemRandom::SystemRandom(std::optional<uint32_t> seed) : rng_(seed ? *seed : std::random_device{}()) {}

int SystemRandom::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(rng_);
}

}  // namespace qh::platform
