#pragma once
#include "world/hints_reach.hpp"

class Admin;

// The hints' reach, answered from wherever each thing lives in the controller.
struct HintsWiring : qh::world::HintsReach {
  explicit HintsWiring(Admin& admin) : a(admin) {}
  Admin& a;

  void makeSoundClic() override;
  void closePalette() override;
  void setCameraEnabled(bool enabled) override;
  void setImmobile(bool immobile) override;
  int taxes() const override;
  int crowns() const override;
  uint8_t type() const override;
  bool select() const override;
};
