#pragma once
#include <array>
#include <vector>

#include "engine/ui.hpp"

// Every sprite the interface shows, in one place so the real artwork can replace
// the named placeholders without touching the scene.
namespace qh::content {

struct SpriteSet {
  std::vector<SpriteRef> walls, windows, roofs, ornaments, colors, colorsR, specials1, specials2;
  std::vector<SpriteRef> flags;  // 12, by language
  SpriteRef roof0, soundOn, soundOff, shopOn, shopOff, locked;
  SpriteRef select, erase, gold, crown, diamond, shop, menu, rotate, direction, pointer, coin,
      chest, star, panel, close, more;
};

const SpriteSet& sprites();

}  // namespace qh::content
