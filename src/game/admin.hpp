#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "economy/economy.hpp"
#include "engine/audio.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/render_data.hpp"
#include "engine/sequence.hpp"
#include "engine/ui.hpp"
#include "save/arrays.hpp"
#include "game/ambience_wiring.hpp"
#include "game/economy_wiring.hpp"
#include "game/menus_wiring.hpp"
#include "game/town_wiring.hpp"
#include "game/visit_wiring.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"
#include "town/town.hpp"
#include "ui/ambience.hpp"
#include "ui/menus.hpp"
#include "ui/visit.hpp"
#include "world/piece_kinds.hpp"
#include "world/town_grid.hpp"


// The game controller: owns every piece of game state and every reference into the
// scene. One per scene, reached through Admin::admin. The town (its grid, the
// pieces' templates, placement, undo and redo) is its member `town`.
class Admin : public qh::Component {
 public:
  using GO = qh::Handle<qh::GameObject>;
  using Image = qh::Handle<qh::UIImage>;
  using Text = qh::Handle<qh::UIText>;

  static Admin* admin;

  Admin();
  ~Admin() override;

  // ---- game state ----
  uint8_t type = 50;
  uint8_t color = 0;
  uint8_t special = 0;
  uint8_t rotation = 2;
  bool select = true;
  bool immobile = true;
  uint8_t selectedB = 1;
  int choosingMat = 0;
  int game = 0;
  bool colorRoof = false;
  uint8_t ButtonWallValue = 50;
  uint8_t ButtonWindowValue = 56;
  uint8_t ButtonRoofValue = 100;
  uint8_t ButtonOrnamentValue = 1;
  uint8_t ButtonSpecialValue = 1;
  GO ButtonAux;

  // ---- the town: grid, pieces, placement, undo and redo ----
  Town town;
  TownWiring townWiring{*this};

  // ---- tool bar ----
  GO ButtonSelect, ButtonDelete, ButtonWall, ButtonWindow, ButtonRoof, ButtonOrnament,
      ButtonSpecials, ButtonSpecialsMore;
  Image imageWall, imageWindow, imageRoof, imageOrnament, imageColor, imageSpecial;
  std::vector<GO> materials;  // 7 palette panels
  qh::SpriteRef roof0;

  // ---- palettes and shop grid ----
  std::vector<Image> imageWalls, imageWindows, imageRoofs, imageOrnaments, imageColors,
      imageSpecials1, imageSpecials2;
  std::vector<qh::SpriteRef> spriteWalls, spriteWindows, spriteRoofs, spriteOrnaments,
      spriteColors, spriteColorsR, spriteSpecials1, spriteSpecials2;

  // ---- head-up display ----
  GO PanelGame, PanelMat, PanelResourses, PanelLoad;
  GO point0Right, point0Left, point0Top, pointFRight, pointFLeft, pointFTop;

  Menus menus;
  MenusWiring menusWiring{*this};

  // ---- hint pointers and tutorial ----
  GO pointerGold, point1Gold, point2Gold;
  GO pointerSelect, point1Select, point2Select;
  GO pointerDiamonds, point1Diamonds, point2Diamonds;
  GO tutorial;

  Ambience ambience;
  AmbienceWiring ambienceWiring{*this};

  // ---- the economy ----
  Economy economy;
  EconomyWiring economyWiring{*this};

  // ---- component hooks ----
  void created() override;
  void start() override;  // the start-up sequence
  // The start-up's frame reads each save file once.
  std::optional<qh::PlayerData::ReadOnce> startupReads;

  qh::Sequence startLevel();

  // ---- placement ----
  static bool IsPointerOverUIOject();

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

  // ---- main interface and hint pointers ----
  qh::Sequence hideMainGui();
  void showMainGui();
  // The tools, the colours and the top bar, shown or hidden together in place.
  void showMainPanels(bool shown);
  qh::Sequence disableObject(GO obj, double time);
  // Shows an object and grows it to full size over `time`; a disableObject still
  // shrinking it then leaves it open instead of hiding it afterwards.
  void openObject(const GO& obj, double time);
  // Canvas units an opened panel keeps clear of the safe area's edges.
  static constexpr float kPanelMargin = 20.0f;
  // The panel convention: a click, the panel grows open and the main interface
  // slides out; closing shrinks it away and slides the interface back.
  void showPanel(const GO& panel);
  void hidePanel(const GO& panel);
  void movePointerGold();
  void movePointerDiamonds();
  qh::Sequence movePointerGoldE();
  qh::Sequence movePointerSelectE();
  qh::Sequence movePointerDiamondsE();

  // ---- sharing, visiting a shared town, photo mode, the album ----
  Visit visit;
  VisitWiring visitWiring{*this};

  // ---- the album of traded towns ----

 private:
  friend struct VisitWiring;
  // Press-and-hold look shared by the tool buttons.
  void pressButton(const GO& b);
  void closePalette();
  void showSpecialsButtons();
  void hideSpecialsButtons();
  void openPanel(const GO& panel, int index);
  // Bumped by showMainGui so a slide-out still under way does not hide it again.
  int guiShownCount_ = 0;
  std::unordered_map<const qh::GameObject*, unsigned> openCount_;
};
