/*
 * Declares the adapter that lets the visit act on the controller through an interface, without
 * including Admin's header.
 */
#pragma once
#include "world/visit_reach.hpp"

class Admin;

// The visit's reach, answered from wherever each thing lives in the controller.
struct VisitWiring : qh::world::VisitReach {
  explicit VisitWiring(Admin& admin) : a(admin) {}
  // Not owned: the Admin must outlive this object. townGrid also hands out a reference into it,
  // with the same limit.
  Admin& a;

  void makeSoundClic() override;
  void makeSoundBuy() override;
  void showMainPanels(bool shown) override;
  GO tutorial() const override;
  void closePalette() override;
  qh::Sequence showSubPanel(GO panel) override;
  void hidePanel(const GO& panel) override;
  void openObject(const GO& obj, double time) override;
  qh::Sequence disableObject(GO obj, double time) override;
  void setLanguage(int language) override;
  void getLanguage() override;
  void setSound(bool on) override;
  GO cameraRig() override;
  qh::TownGrid& townGrid() override;
  std::vector<unsigned char> townModel(std::string* error) override;
};
