#pragma once
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"

namespace qh::world {

// What the menus need of the others: the click, and the main interface's way
// of opening and closing a panel.
struct MenusReach {
  virtual ~MenusReach() = default;
  virtual void makeSoundClic() = 0;
  virtual void showPanel(const Handle<GameObject>& panel) = 0;
  virtual void hidePanel(const Handle<GameObject>& panel) = 0;
  virtual Sequence disableObject(Handle<GameObject> obj, double time) = 0;
  virtual void openObject(const Handle<GameObject>& obj, double time) = 0;
};

}  // namespace qh::world
