/*
 * Declares the adapter through which the town reaches the controller, so that town code depends on
 * an interface and not on Admin.
 */
#pragma once
#include "world/town_reach.hpp"

// A forward declaration is enough here, because the struct holds just a reference.
class Admin;

// What the town reaches, from wherever it lives in the controller.
struct TownWiring : qh::world::TownReach {
  // Not owned: the Admin must outlive this object.
  Admin& a;
  explicit TownWiring(Admin& admin) : a(admin) {}

  qh::CellCode type() const override;
  uint8_t color() const override;
  uint8_t special() const override;
  uint8_t rotation() const override;
  bool select() const override;
  void specialSpent() override;
  bool pointerOverInterface() const override;
  bool immobile() const override;
  bool tapSpentOutsideTown() override;
  void calculateCrowns(int n) override;
  bool checkGold() const override;
  bool checkCrowns() const override;
  void colectGold() override;
  int crowns() const override;
  int maxCrowns() const override;
  int goldTotal() const override;
  int goldCost() const override;
  void resetCrowns() override;
  void movePointerGold() override;
  void movePointerDiamonds() override;
  void makeSoundBuild() override;
  void makeSoundDestroy() override;
};
