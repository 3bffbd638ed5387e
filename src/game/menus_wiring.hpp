#pragma once
#include "world/menus_reach.hpp"

class Admin;

// The menus' reach into the others, forwarded to wherever each thing lives.
struct MenusWiring : qh::world::MenusReach {
  explicit MenusWiring(Admin& admin) : a(admin) {}
  Admin& a;
  void makeSoundClic() override;
  void showPanel(const qh::Handle<qh::GameObject>& panel) override;
  void hidePanel(const qh::Handle<qh::GameObject>& panel) override;
  qh::Sequence disableObject(qh::Handle<qh::GameObject> obj, double time) override;
  void openObject(const qh::Handle<qh::GameObject>& obj, double time) override;
};
