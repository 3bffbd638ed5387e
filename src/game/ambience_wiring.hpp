#pragma once
#include "world/ambience_reach.hpp"

class Admin;

// The ambience's reach into the others, forwarded to wherever each thing lives.
struct AmbienceWiring : qh::world::AmbienceReach {
  explicit AmbienceWiring(Admin& admin) : a(admin) {}
  Admin& a;
  const qh::AudioClipRef& audioCrowns() const override;
  const qh::AudioClipRef& audioGems() const override;
};
