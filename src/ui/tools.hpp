#pragma once
#include <cassert>
#include <cstdint>
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/render_data.hpp"
#include "engine/ui.hpp"
#include "world/tools_reach.hpp"
#include "world/subsystem.hpp"

// The tool in the player's hand and the bar and palettes that choose it: the cell
// code `type` a tap on the town places, its `color`, `special` and `rotation`,
// the select and delete tools, and `immobile`, the camera's word on whether the
// finger now lifting dragged the town.
//
// Invariants:
//   * At most one palette is open. `choosingMat` is 0 while none is, else one
//     more than the index in `materials` of the one that is; chooseMat and
//     chooseMatSp open none over another, and every way out (closePalette, a
//     pick in the palette) sets it back to 0 as the palette starts to shrink.
//   * `selectedB` names the pressed tool (0 delete, 1 select, 2 wall, 3 window,
//     4 roof, 5 ornament) and `ButtonAux` its button, the one drawn pressed.
//   * The controller wires it once, in its created(), before any button or tap
//     can reach it; nothing here runs unwired.
class Tools : public qh::world::Subsystem<qh::world::ToolsReach> {
 public:
  using GO = qh::Handle<qh::GameObject>;
  using Image = qh::Handle<qh::UIImage>;

  Tools();

  uint8_t type = 50;
  uint8_t color = 0;
  uint8_t special = 0;
  uint8_t rotation = 2;
  bool select = true;
  bool immobile = true;
  uint8_t selectedB = 1;
  int choosingMat = 0;
  bool colorRoof = false;
  uint8_t ButtonWallValue = 50;
  uint8_t ButtonWindowValue = 56;
  uint8_t ButtonRoofValue = 100;
  uint8_t ButtonOrnamentValue = 1;
  uint8_t ButtonSpecialValue = 1;
  GO ButtonAux;

  // ---- tool bar ----
  GO ButtonSelect, ButtonDelete, ButtonWall, ButtonWindow, ButtonRoof, ButtonOrnament,
      ButtonSpecials, ButtonSpecialsMore;
  Image imageWall, imageWindow, imageRoof, imageOrnament, imageColor, imageSpecial;
  std::vector<GO> materials;  // 7 palette panels
  qh::SpriteRef roof0;

  // ---- palettes ----
  std::vector<Image> imageWalls, imageWindows, imageRoofs, imageOrnaments, imageColors,
      imageSpecials1, imageSpecials2;
  std::vector<qh::SpriteRef> spriteWalls, spriteWindows, spriteRoofs, spriteOrnaments,
      spriteColors, spriteColorsR, spriteSpecials1, spriteSpecials2;

  // ---- tools and palettes ----
  void buttonSelect();
  void buttonDelete();
  void buttonWall();
  void buttonWindow();
  void buttonRoof();
  void buttonOrnament();
  void buttonColor();
  void buttonSpecial();
  void calculateColors(bool roofB);
  void chooseMat(int n);
  void chooseMatSp();
  void buttonsWalls(int n);
  void buttonsWindows(int n);
  void buttonsRoofs(int n);
  void buttonsOrnaments(int n);
  void buttonsColors(int n);
  void buttonsSpecials(int n);
  // The open palette, if any, shrinks away: the interface's slide-out asks too.
  void closePalette();

 private:
  // Press-and-hold look shared by the tool buttons.
  void pressButton(const GO& b);
  void showSpecialsButtons();
  void hideSpecialsButtons();
  void openPanel(const GO& panel, int index);
};
