// The tool bar and its palettes: every choice lands in the controller's `type`,
// `color`, `special` and `select`.
#include "engine/engine.hpp"
#include "game/admin.hpp"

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

void setSprite(const Admin::Image& img, const SpriteRef& s) {
  if (img) img->sprite = s;
}

}  // namespace

void Admin::closePalette() {
  if (choosingMat == 0) return;
  startSequence(disableObject(entry(materials, choosingMat - 1), 0.2));
  choosingMat = 0;
}

void Admin::pressButton(const GO& b) {
  if (ButtonAux) engine().tweenScale(*ButtonAux, vec3(1, 1, 0), 0.1);
  if (b) engine().tweenScale(*b, vec3(0.9f, 0.9f, 0), 0.1);
  ButtonAux = b;
}

void Admin::showSpecialsButtons() {
  openObject(ButtonSpecials, 0.1);
  openObject(ButtonSpecialsMore, 0.1);
}

void Admin::hideSpecialsButtons() {
  startSequence(disableObject(ButtonSpecials, 0.1));
  startSequence(disableObject(ButtonSpecialsMore, 0.1));
}

void Admin::openPanel(const GO& panel, int index) {
  choosingMat = index + 1;
  openObject(panel, 0.2);
}

void Admin::buttonSelect() {
  ambience.makeSoundClic();
  closePalette();
  if (selectedB == 1) return;
  if (pointerSelect) pointerSelect->setActive(false);
  select = true;
  type = 50;
  pressButton(ButtonSelect);
  hideSpecialsButtons();
  calculateColors(false);
  special = 0;
  selectedB = 1;
}

void Admin::buttonDelete() {
  ambience.makeSoundClic();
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

void Admin::buttonWall() {
  type = ButtonWallValue;
  ambience.makeSoundClic();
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

void Admin::buttonWindow() {
  type = ButtonWindowValue;
  ambience.makeSoundClic();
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

void Admin::buttonRoof() {
  type = ButtonRoofValue;
  ambience.makeSoundClic();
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

void Admin::buttonOrnament() {
  type = ButtonOrnamentValue;
  ambience.makeSoundClic();
  closePalette();
  if (selectedB == 5) return;
  pressButton(ButtonOrnament);
  hideSpecialsButtons();
  calculateColors(false);
  select = false;
  special = 0;
  selectedB = 5;
}

void Admin::buttonColor() {
  ambience.makeSoundClic();
  closePalette();
}

void Admin::buttonSpecial() {
  ambience.makeSoundClic();
  select = false;
  closePalette();
  const bool noRoofSpecial = imageSpecial && imageSpecial->sprite == roof0;
  if (special == 0 && !noRoofSpecial) {
    if (ButtonSpecials) engine().tweenScale(*ButtonSpecials, vec3(0.9f, 0.9f, 0), 0.1);
    special = ButtonSpecialValue;
  } else {
    if (ButtonSpecials) engine().tweenScale(*ButtonSpecials, vec3(1, 1, 0), 0.1);
    special = 0;
  }
}

void Admin::calculateColors(bool roofB) {
  if (roofB == colorRoof) return;
  colorRoof = roofB;
  const auto& family = roofB ? spriteColorsR : spriteColors;
  setSprite(imageColor, entry(family, color));
  for (size_t i = 0; i < imageColors.size(); ++i)
    if (isUnlocked(economy.unlocksColors, static_cast<int>(i))) setSprite(imageColors[i], entry(family, static_cast<int>(i)));
}

void Admin::chooseMat(int n) {
  ambience.makeSoundClic();
  if (choosingMat != 0) return;
  if (n < 0 || static_cast<size_t>(n) >= materials.size()) return;
  openPanel(materials[static_cast<size_t>(n)], n);
}

void Admin::chooseMatSp() {
  ambience.makeSoundClic();
  if (choosingMat != 0) return;
  if (selectedB == 2 || selectedB == 3)
    openPanel(entry(materials, 5), 5);
  else if (selectedB == 4)
    openPanel(entry(materials, 6), 6);
}

void Admin::buttonsWalls(int n) {
  if (!isUnlocked(economy.unlocks, n + 50)) {
    economy.showShop();
    return;
  }
  ButtonWallValue = static_cast<uint8_t>(n + 50);
  setSprite(imageWall, entry(spriteWalls, n));
  buttonWall();
}

void Admin::buttonsWindows(int n) {
  if (!isUnlocked(economy.unlocks, n + 56)) {
    economy.showShop();
    return;
  }
  ButtonWindowValue = static_cast<uint8_t>(n + 56);
  setSprite(imageWindow, entry(spriteWindows, n));
  buttonWindow();
}

void Admin::buttonsRoofs(int n) {
  if (n < 0 || n > 3) return;
  const int code = n == 3 ? 49 : 100 + n;
  if (!isUnlocked(economy.unlocks, code)) {
    economy.showShop();
    return;
  }
  ButtonRoofValue = static_cast<uint8_t>(code);
  setSprite(imageRoof, entry(spriteRoofs, n));
  buttonRoof();
}

void Admin::buttonsOrnaments(int n) {
  if (!isUnlocked(economy.unlocks, n + 1)) {
    economy.showShop();
    return;
  }
  ButtonOrnamentValue = static_cast<uint8_t>(n + 1);
  setSprite(imageOrnament, entry(spriteOrnaments, n));
  buttonOrnament();
}

void Admin::buttonsColors(int n) {
  ambience.makeSoundClic();
  startSequence(disableObject(entry(materials, 4), 0.2));
  choosingMat = 0;
  if (!isUnlocked(economy.unlocksColors, n)) {
    economy.showShop();
    return;
  }
  color = static_cast<uint8_t>(n);
  setSprite(imageColor, entry(colorRoof ? spriteColorsR : spriteColors, n));
}

void Admin::buttonsSpecials(int n) {
  ambience.makeSoundClic();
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
  startSequence(disableObject(entry(materials, panel), 0.2));
  choosingMat = 0;
  if (!isUnlocked(economy.unlocksSpecials, n + offset)) {
    economy.showShop();
    return;
  }
  ButtonSpecialValue = static_cast<uint8_t>(n + 1);
  special = static_cast<uint8_t>(n + 1);
  if (ButtonSpecials) engine().tweenScale(*ButtonSpecials, vec3(0.9f, 0.9f, 0), 0.1);
  setSprite(imageSpecial, entry(*family, n));
}
