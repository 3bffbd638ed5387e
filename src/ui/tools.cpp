// The tool bar and its palettes: every choice lands in `type`, `color`,
// `special` and `select`.
#include "ui/tools.hpp"

#include <cassert>

#include "engine/engine.hpp"

using namespace qh;

namespace {

template <class V>
auto entry(const V& v, int i) -> typename V::value_type {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)]
                                                      : typename V::value_type{};
}

bool isUnlocked(const BoolArray& a, int i) {
  return i >= 0 && static_cast<size_t>(i) < a.size() && a[static_cast<size_t>(i)];
}

void setSprite(const Tools::Image& img, const SpriteRef& s) {
  if (img) img->sprite = s;
}

}  // namespace

Tools::Tools()
    : materials(7),
      imageWalls(6),
      imageWindows(6),
      imageRoofs(4),
      imageOrnaments(4),
      imageColors(12),
      imageSpecials1(5),
      imageSpecials2(4),
      spriteWalls(6),
      spriteWindows(6),
      spriteRoofs(4),
      spriteOrnaments(4),
      spriteColors(12),
      spriteColorsR(12),
      spriteSpecials1(5),
      spriteSpecials2(4) {}

void Tools::closePalette() {
  if (choosingMat == 0) return;
  host_->startSequence(reach_->disableObject(entry(materials, choosingMat - 1), 0.2));
  choosingMat = 0;
}

void Tools::pressButton(const GO& b) {
  if (ButtonAux) host_->engine().tweenScale(*ButtonAux, vec3(1, 1, 0), 0.1);
  if (b) host_->engine().tweenScale(*b, vec3(0.9f, 0.9f, 0), 0.1);
  ButtonAux = b;
}

void Tools::showSpecialsButtons() {
  reach_->openObject(ButtonSpecials, 0.1);
  reach_->openObject(ButtonSpecialsMore, 0.1);
}

void Tools::hideSpecialsButtons() {
  host_->startSequence(reach_->disableObject(ButtonSpecials, 0.1));
  host_->startSequence(reach_->disableObject(ButtonSpecialsMore, 0.1));
}

void Tools::openPanel(const GO& panel, int index) {
  assert(choosingMat == 0 && "one palette at a time");
  assert(index >= 0 && static_cast<size_t>(index) < materials.size());
  choosingMat = index + 1;
  reach_->openObject(panel, 0.2);
}

void Tools::buttonSelect() {
  reach_->makeSoundClic();
  closePalette();
  if (selectedB == 1) return;
  reach_->hidePointerSelect();
  select = true;
  type = 50;
  pressButton(ButtonSelect);
  hideSpecialsButtons();
  calculateColors(false);
  special = 0;
  selectedB = 1;
}

void Tools::buttonDelete() {
  reach_->makeSoundClic();
  closePalette();
  if (selectedB == 0) return;
  type = 0;
  select = false;
  pressButton(ButtonDelete);
  hideSpecialsButtons();
  calculateColors(false);
  special = 0;
  selectedB = 0;
}

void Tools::buttonWall() {
  type = ButtonWallValue;
  reach_->makeSoundClic();
  closePalette();
  if (selectedB == 2) return;
  pressButton(ButtonWall);
  showSpecialsButtons();
  setSprite(imageSpecial, entry(spriteSpecials1, 0));
  calculateColors(false);
  select = false;
  special = 0;
  selectedB = 2;
}

void Tools::buttonWindow() {
  type = ButtonWindowValue;
  reach_->makeSoundClic();
  closePalette();
  if (selectedB == 3) return;
  pressButton(ButtonWindow);
  showSpecialsButtons();
  setSprite(imageSpecial, entry(spriteSpecials1, 0));
  calculateColors(false);
  select = false;
  special = 0;
  selectedB = 3;
}

void Tools::buttonRoof() {
  type = ButtonRoofValue;
  reach_->makeSoundClic();
  closePalette();
  if (selectedB == 4) return;
  pressButton(ButtonRoof);
  showSpecialsButtons();
  setSprite(imageSpecial, roof0);
  calculateColors(true);
  select = false;
  special = 0;
  selectedB = 4;
}

void Tools::buttonOrnament() {
  type = ButtonOrnamentValue;
  reach_->makeSoundClic();
  closePalette();
  if (selectedB == 5) return;
  pressButton(ButtonOrnament);
  hideSpecialsButtons();
  calculateColors(false);
  select = false;
  special = 0;
  selectedB = 5;
}

void Tools::buttonColor() {
  reach_->makeSoundClic();
  closePalette();
}

void Tools::buttonSpecial() {
  reach_->makeSoundClic();
  select = false;
  closePalette();
  const bool noRoofSpecial = imageSpecial && imageSpecial->sprite == roof0;
  if (special == 0 && !noRoofSpecial) {
    if (ButtonSpecials) host_->engine().tweenScale(*ButtonSpecials, vec3(0.9f, 0.9f, 0), 0.1);
    special = ButtonSpecialValue;
  } else {
    if (ButtonSpecials) host_->engine().tweenScale(*ButtonSpecials, vec3(1, 1, 0), 0.1);
    special = 0;
  }
}

void Tools::calculateColors(bool roofB) {
  if (roofB == colorRoof) return;
  colorRoof = roofB;
  const auto& family = roofB ? spriteColorsR : spriteColors;
  setSprite(imageColor, entry(family, color));
  for (size_t i = 0; i < imageColors.size(); ++i)
    if (isUnlocked(reach_->unlocksColors(), static_cast<int>(i))) setSprite(imageColors[i], entry(family, static_cast<int>(i)));
}

void Tools::chooseMat(int n) {
  reach_->makeSoundClic();
  if (choosingMat != 0) return;
  if (n < 0 || static_cast<size_t>(n) >= materials.size()) return;
  openPanel(materials[static_cast<size_t>(n)], n);
}

void Tools::chooseMatSp() {
  reach_->makeSoundClic();
  if (choosingMat != 0) return;
  if (selectedB == 2 || selectedB == 3)
    openPanel(entry(materials, 5), 5);
  else if (selectedB == 4)
    openPanel(entry(materials, 6), 6);
}

void Tools::buttonsWalls(int n) {
  if (!isUnlocked(reach_->unlocks(), n + 50)) {
    reach_->showShop();
    return;
  }
  ButtonWallValue = static_cast<uint8_t>(n + 50);
  setSprite(imageWall, entry(spriteWalls, n));
  buttonWall();
}

void Tools::buttonsWindows(int n) {
  if (!isUnlocked(reach_->unlocks(), n + 56)) {
    reach_->showShop();
    return;
  }
  ButtonWindowValue = static_cast<uint8_t>(n + 56);
  setSprite(imageWindow, entry(spriteWindows, n));
  buttonWindow();
}

void Tools::buttonsRoofs(int n) {
  if (n < 0 || n > 3) return;
  const int code = n == 3 ? 49 : 100 + n;
  if (!isUnlocked(reach_->unlocks(), code)) {
    reach_->showShop();
    return;
  }
  ButtonRoofValue = static_cast<uint8_t>(code);
  setSprite(imageRoof, entry(spriteRoofs, n));
  buttonRoof();
}

void Tools::buttonsOrnaments(int n) {
  if (!isUnlocked(reach_->unlocks(), n + 1)) {
    reach_->showShop();
    return;
  }
  ButtonOrnamentValue = static_cast<uint8_t>(n + 1);
  setSprite(imageOrnament, entry(spriteOrnaments, n));
  buttonOrnament();
}

void Tools::buttonsColors(int n) {
  reach_->makeSoundClic();
  host_->startSequence(reach_->disableObject(entry(materials, 4), 0.2));
  choosingMat = 0;
  if (!isUnlocked(reach_->unlocksColors(), n)) {
    reach_->showShop();
    return;
  }
  color = static_cast<uint8_t>(n);
  setSprite(imageColor, entry(colorRoof ? spriteColorsR : spriteColors, n));
}

void Tools::buttonsSpecials(int n) {
  reach_->makeSoundClic();
  int panel, offset;
  const std::vector<SpriteRef>* family;
  if (selectedB == 2 || selectedB == 3) {
    panel = 5;
    offset = 0;
    family = &spriteSpecials1;
  } else if (selectedB == 4) {
    panel = 6;
    offset = 20;
    family = &spriteSpecials2;
  } else {
    return;
  }
  host_->startSequence(reach_->disableObject(entry(materials, panel), 0.2));
  choosingMat = 0;
  if (!isUnlocked(reach_->unlocksSpecials(), n + offset)) {
    reach_->showShop();
    return;
  }
  ButtonSpecialValue = static_cast<uint8_t>(n + 1);
  special = static_cast<uint8_t>(n + 1);
  if (ButtonSpecials) host_->engine().tweenScale(*ButtonSpecials, vec3(0.9f, 0.9f, 0), 0.1);
  setSprite(imageSpecial, entry(*family, n));
}
