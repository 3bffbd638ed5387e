#pragma once
#include <vector>

#include "engine/audio.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "engine/ui.hpp"
#include "world/town_grid.hpp"

namespace qh::world {

// The palettes whose items the shop sells, in the order the locked list is built.
enum class Palette { walls, windows, roofs, ornaments, specials1, specials2, colors };

// What the economy needs that other parts of the game own: the sounds it plays,
// the panels' way of opening and closing, the palettes its unlocks light up, and
// the town a trade keeps and clears. The controller implements it.
struct EconomyReach {
  using GO = Handle<GameObject>;

  virtual ~EconomyReach() = default;

  // Sounds.
  virtual void makeSoundClic() = 0;
  virtual void makeSoundGems() = 0;
  virtual void playOneShot(const AudioClipRef& clip, float scale) = 0;

  // The panel convention and the hint pointers.
  virtual void showPanel(const GO& panel) = 0;
  virtual void hidePanel(const GO& panel) = 0;
  virtual Sequence disableObject(GO obj, double time) = 0;
  virtual void openObject(const GO& obj, double time) = 0;
  virtual void hideGoldPointer() = 0;
  virtual void hideDiamondsPointer() = 0;
  // The loading screen, over the town until the scene starts again.
  virtual void showLoading() = 0;

  // A visited town is only looked at: it is neither kept nor traded for a picture.
  virtual bool visiting() const = 0;

  // The palettes: each item's image and the sprite it wears once won; the colour
  // palette wears the roof variants while it shows roof colours.
  virtual const std::vector<Handle<UIImage>>& paletteImages(Palette p) const = 0;
  virtual const std::vector<SpriteRef>& paletteSprites(Palette p) const = 0;
  virtual const std::vector<SpriteRef>& roofColourSprites() const = 0;
  virtual bool colorRoof() const = 0;

  // The town: a piece came or went; the grid a trade keeps; the trade's clearing.
  virtual void townChanged() = 0;
  virtual const TownGrid& townGrid() const = 0;
  virtual void clearTown() = 0;
};

}  // namespace qh::world
