#pragma once
#include "world/tools_reach.hpp"

class Admin;

// The tools' reach, answered from wherever each thing lives in the controller.
struct ToolsWiring : qh::world::ToolsReach {
  explicit ToolsWiring(Admin& admin) : a(admin) {}
  Admin& a;

  void makeSoundClic() override;
  void showShop() override;
  const qh::BoolArray& unlocks() const override;
  const qh::BoolArray& unlocksColors() const override;
  const qh::BoolArray& unlocksSpecials() const override;
  void openObject(const qh::Handle<qh::GameObject>& obj, double time) override;
  qh::Sequence disableObject(qh::Handle<qh::GameObject> obj, double time) override;
  void hidePointerSelect() override;
};
