#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/ui.hpp"

// Every sprite the interface shows. Palette images are recipes: a template of the
// model (`model`) that the renderer draws once into the sprite's texture, with
// `modelMaterial` painted over every part when it is set (colour swatches) and
// left empty when the template carries its own paint. Icons, flags and the
// locked look are drawn here as RGBA textures.
namespace qh::content {

struct SpriteSet {
  std::vector<SpriteRef> walls, windows;  // 6 each, by wall code - 50 and - 56
  std::vector<SpriteRef> roofs;           // 4: roof C, roof B, roof A, railing
  std::vector<SpriteRef> ornaments;       // 4
  std::vector<SpriteRef> colors, colorsR; // 12 each: block and roof swatches
  std::vector<SpriteRef> specials1;       // 5 special walls
  std::vector<SpriteRef> specials2;       // 4 roof specials (tiles 1..4)
  // 12 by language index: the ten languages, then a globe for the two spare slots.
  std::vector<SpriteRef> flags;
  SpriteRef roof0, soundOn, soundOff, shopOn, shopOff, locked;
  SpriteRef select, erase, gold, crown, diamond, shop, menu, rotate, direction, pointer, coin,
      chest, star, panel, close, more;
  SpriteRef shadow;  // the soft shadow under a card, sliced
  SpriteRef turnArrow;                                 // the arrow on the hold-to-turn button
  SpriteRef skyDay, skySunset, skyNight, skyRain;      // the sky presets' buttons
  SpriteRef undo, redo;  // curved arrows back and forward
  SpriteRef camera, shutter, share, home, model, album;
  // Wide buttons' plate (sliced, so its corners stay round at any width), the
  // menu's credits and other-game icons, an unchosen star, "later", and a hint
  // pointer that points right.
  SpriteRef plate, credits, otherGame, starEmpty, later, pointerSide;
};

// Made on first use and shared afterwards.
const SpriteSet& sprites();

// The language order of the flags (and of the string tables).
inline constexpr std::array<const char*, 10> kFlagLanguages = {
    "zh", "en", "fr", "de", "ja", "ko", "pt", "ru", "es", "tr"};

// A procedural picture, exposed for tests and tools. Rows bottom to top.
TextureRef flagTexture(int language);  // 0..9; anything else draws the globe
TextureRef iconTexture(const std::string& name);  // the names of the SpriteSet icons

}  // namespace qh::content
