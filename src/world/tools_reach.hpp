#pragma once
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "save/arrays.hpp"

namespace qh::world {

// What the tool bar and its palettes need from the rest of the game: the click,
// the won items a palette entry must be, the shop a locked one opens, and the
// opening and closing every panel shares.
struct ToolsReach {
  virtual ~ToolsReach() = default;
  virtual void makeSoundClic() = 0;
  // A locked palette entry opens the shop instead.
  virtual void showShop() = 0;
  virtual const BoolArray& unlocks() const = 0;          // by cell code
  virtual const BoolArray& unlocksColors() const = 0;    // by colour
  virtual const BoolArray& unlocksSpecials() const = 0;  // walls' 0..19, roofs' 20..39
  virtual void openObject(const Handle<GameObject>& obj, double time) = 0;
  virtual Sequence disableObject(Handle<GameObject> obj, double time) = 0;
  // The select tool's hint has done its work once the tool is picked.
  virtual void hidePointerSelect() = 0;
};

}  // namespace qh::world
