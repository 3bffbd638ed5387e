// Named placeholder sprites until the palette artwork is drawn.
#include <string>

#include "content/sprites.hpp"

namespace qh::content {

namespace {

// Sets just the name; the other fields keep whatever defaults Sprite gives them, and no texture is
// drawn here.
SpriteRef named(const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  return s;
}

// Numbers run from 0 without padding and match the vector index: family("wall", 6) gives wall0 to
// wall5. An n of zero or less gives an empty vector.
std::vector<SpriteRef> family(const std::string& name, int n) {
  std::vector<SpriteRef> v;
  for (int i = 0; i < n; ++i) v.push_back(named(name + std::to_string(i)));
  return v;
}

}  // namespace

// Built on the first call; later calls return the same set, so the reference can be kept.
const SpriteSet& sprites() {
  static const SpriteSet set = [] {
    SpriteSet s;
    s.walls = family("wall", 6);
    s.windows = family("window", 6);
    s.roofs = family("roof", 4);
    s.ornaments = family("ornament", 4);
    s.colors = family("color", 12);
    s.colorsR = family("colorRoof", 12);
    s.specials1 = family("special", 5);
    s.specials2 = family("roofSpecial", 4);
    s.flags = family("flag", 12);
    s.roof0 = named("roof0");
    s.soundOn = named("soundOn");
    s.soundOff = named("soundOff");
    s.shopOn = named("shopTabOn");
    s.shopOff = named("shopTabOff");
    s.locked = named("locked");
    s.select = named("select");
    // A C++ member cannot be called delete, so the field and the sprite's name differ here.
    s.erase = named("delete");
    s.gold = named("gold");
    s.crown = named("crown");
    s.diamond = named("diamond");
    s.shop = named("shop");
    s.menu = named("menu");
    s.rotate = named("rotate");
    s.direction = named("direction");
    s.pointer = named("pointer");
    s.coin = named("coin");
    s.chest = named("chest");
    s.star = named("star");
    s.panel = named("panel");
    s.close = named("close");
    s.more = named("more");
    return s;
  }();
  return set;
}

}  // namespace qh::content
