/*
 * Declares the adapter through which the economy reaches the other subsystems, holding only a
 * reference to the controller.
 */
#pragma once
#include <vector>

#include "world/economy_reach.hpp"

class Admin;

// The controller's side of the economy's reach: each call goes to where the
// thing lives in the controller.
struct EconomyWiring : qh::world::EconomyReach {
  // Runs while Admin is still being constructed, as a member initialiser given *this, so it may
  // only bind the reference and must not call into the subsystems.
  explicit EconomyWiring(Admin& admin) : a(admin) {}
  Admin& a;

  void makeSoundClic() override;
  void makeSoundGems() override;
  void playOneShot(const qh::AudioClipRef& clip, float scale) override;
  void showPanel(const GO& panel) override;
  void hidePanel(const GO& panel) override;
  qh::Sequence disableObject(GO obj, double time) override;
  void openObject(const GO& obj, double time) override;
  void hideGoldPointer() override;
  void hideDiamondsPointer() override;
  void showLoading() override;
  bool visiting() const override;
  // A reference to the list the tools own: it is valid only as long as the controller and shows
  // later changes.
  const std::vector<qh::Handle<qh::UIImage>>& paletteImages(qh::world::Palette p) const override;
  const std::vector<qh::SpriteRef>& paletteSprites(qh::world::Palette p) const override;
  const std::vector<qh::SpriteRef>& roofColourSprites() const override;
  bool colorRoof() const override;
  void townChanged() override;
  const qh::TownGrid& townGrid() const override;
  void clearTown() override;
};
