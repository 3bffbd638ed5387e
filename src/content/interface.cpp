#include "content/interface.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <array>
#include <string>
#include "content/links.hpp"
#include "content/sprites.hpp"
#include "content/strings.hpp"
#include "economy/coin.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "game/bindings.hpp"
#include "ui/camera.hpp"
#include "ui/loading.hpp"
#include "ui/menus.hpp"
#include "ui/portrait_layout.hpp"
#include "ui/reminders.hpp"
#include "ui/save_notice.hpp"
#include "ui/sky.hpp"
#include "ui/tool_tip.hpp"
#include "ui/tutorial.hpp"

using namespace qh;

namespace {

using content::sprites;

// ---------------- interface ----------------

// The least a button measures each way, in canvas units: 44 CSS pixels on a
// phone 360 CSS pixels wide held upright, or as high held sideways, the
// smallest common phone; 130 fell just under that there.
constexpr float kFingerSize = 134.0f;
// The least size of any words, in canvas units: 11 CSS pixels on that same phone.
// Words too big for their plate shrink down to it, then wrap, then shorten.
constexpr float kSmallestText = 34.0f;

struct Ui {
  Engine& e;

  GameObject& rect(GameObject& parent, const std::string& name, vec2 pos, vec2 size,
                   vec2 anchor = {0.5f, 0.5f}) {
    GameObject& o = e.createObject(name, &parent);
    auto& r = o.addComponent<UIRect>();
    r.size = size;
    r.anchor = anchor;
    o.setLocalPosition(vec3(pos, 0));
    return o;
  }
  UIImage& image(GameObject& parent, const std::string& name, vec2 pos, vec2 size,
                 SpriteRef sprite, bool catchesTaps = false, vec2 anchor = {0.5f, 0.5f}) {
    GameObject& o = rect(parent, name, pos, size, anchor);
    auto& img = o.addComponent<UIImage>();
    img.sprite = std::move(sprite);
    img.raycastTarget = catchesTaps;
    return img;
  }
  UIText& text(GameObject& parent, const std::string& name, vec2 pos, vec2 size,
               const std::string& literal, float fontSize = 40.0f) {
    GameObject& o = rect(parent, name, pos, size);
    auto& t = o.addComponent<UIText>();
    t.text = literal;
    t.fontSize = std::max(fontSize, kSmallestText);
    t.smallest = kSmallestText;
    return t;
  }
  // Dark ink for texts on the light panels and buttons.
  static constexpr Color kInk{0.2f, 0.25f, 0.35f, 1.0f};
  // A figure printed on a panel.
  UIText& figure(GameObject& parent, const std::string& name, vec2 pos, vec2 size,
                 const std::string& literal, float fontSize = 40.0f) {
    UIText& t = text(parent, name, pos, size, literal, fontSize);
    t.color = kInk;
    t.groupDigits = true;
    return t;
  }
  // A label in the player's language: `key` names its row in content/strings.cpp.
  UIText& label(GameObject& parent, const std::string& name, vec2 pos, vec2 size,
                const std::string& key, float fontSize = 40.0f, Color color = kInk) {
    UIText& t = text(parent, name, pos, size, "", fontSize);
    t.key = key;
    t.color = color;
    return t;
  }
  // A button bound to a controller operation by name. One smaller than a finger
  // keeps its look and gets a clear hit area of finger size around it.
  GameObject& button(GameObject& parent, const std::string& name, vec2 pos, vec2 size,
                     const std::string& binding, SpriteRef sprite, vec2 anchor = {0.5f, 0.5f}) {
    const vec2 hit = glm::max(size, vec2(kFingerSize));
    GameObject& o = rect(parent, name, pos, hit, anchor);
    auto& img = o.addComponent<UIImage>();
    if (hit == size) {
      img.sprite = std::move(sprite);
    } else {
      img.color = Color(1, 1, 1, 0);
      image(o, "look", {0, 0}, size, std::move(sprite));
    }
    auto& b = o.addComponent<UIButton>();
    b.binding = binding;
    b.onClick = game::operationFor(binding);
    return o;
  }
  // A wide button: a plate with an icon at its left, kept square, and a caption.
  struct Plate {
    GameObject& button;
    UIImage& icon;
  };
  Plate plate(GameObject& parent, const std::string& name, vec2 pos, vec2 size,
              const std::string& binding, SpriteRef icon, const std::string& key,
              vec2 iconSize = {0, 0}) {
    GameObject& b = button(parent, name, pos, size, binding, sprites().plate);
    const float side = size.y - 30.0f;
    if (iconSize == vec2(0.0f)) iconSize = vec2(side);
    const float iconX = -size.x * 0.5f + 15.0f + side * 0.5f;
    UIImage& img = image(b, name + "Icon", {iconX, 0}, iconSize, std::move(icon));
    const float textLeft = iconX + side * 0.5f + 10.0f;
    const float textWidth = size.x * 0.5f - 15.0f - textLeft;
    label(b, name + "Text", {textLeft + textWidth * 0.5f, 0}, {textWidth, size.y - 20.0f}, key,
          34.0f, Color(1, 1, 1, 1));
    return {b, img};
  }
  // A panel that starts hidden and closed, opened by scaling it back to (1, 1, 0);
  // `title` is the key of the words across its top, clear of the close cross's tap area.
  GameObject& panel(GameObject& parent, const std::string& name, vec2 size,
                    const std::string& title = "") {
    GameObject& o = rect(parent, name, {0, 0}, size);
    auto& img = o.addComponent<UIImage>();
    img.sprite = sprites().panel;
    // Solid, so the town never shows through the words; the shadow lifts it off the town.
    img.color = Color(0.95f, 0.92f, 0.85f, 1.0f);
    img.shadow = sprites().shadow;
    img.shadowSpread = 40.0f;
    img.shadowOffset = {0.0f, -14.0f};
    o.setLocalScale(vec3(0.0f));
    o.setActive(false);
    if (!title.empty())
      label(o, "title", {0, size.y * 0.5f - 70.0f}, {size.x - 280.0f, 80.0f}, title, 52.0f);
    return o;
  }
  // A tool-bar button's name on a dark plate in `column`, at height `y`, growing from
  // `edge` toward `side`; shown while the button is held. The plate takes no taps,
  // so the town under it still builds.
  std::shared_ptr<Handle<ToolTip>> tipShowing = std::make_shared<Handle<ToolTip>>();
  std::shared_ptr<std::vector<ToolTip::GO>> tipsKeepClear = std::make_shared<std::vector<ToolTip::GO>>();
  static constexpr float kTipHeight = 84.0f;
  void toolTip(GameObject& button, GameObject& column, float edge, float side, float y,
               const std::string& key, float clearEdge) {
    const vec2 size(kTipHeight * 2.0f, kTipHeight);
    UIImage& plate = image(column, "tip" + button.name().substr(6), {edge + side * size.x * 0.5f, y}, size,
                           sprites().plate);
    plate.color = Color(0.12f, 0.2f, 0.32f, 0.92f);
    label(plate.gameObject(), "text", {0, 0}, size - vec2(2 * ToolTip::kPadding, 10), key, 40.0f,
          Color(1, 1, 1, 1));
    plate.gameObject().setActive(false);
    auto& t = button.addComponent<ToolTip>();
    t.tip = plate.gameObject().handle();
    t.edge = edge;
    t.side = side;
    t.showing = tipShowing;
    t.keepClear = tipsKeepClear;
    t.clearEdge = clearEdge;
  }
  // The round close cross in a panel's top right corner.
  void closeButton(GameObject& panel, vec2 size, const std::string& binding) {
    button(panel, "Close", {size.x * 0.5f - 70.0f, size.y * 0.5f - 70.0f}, {80, 80}, binding,
           sprites().close);
  }
};

// Lays out n palette entries in rows inside a panel and returns their images.
std::vector<Admin::Image> paletteEntries(Ui& ui, GameObject& panel, const std::string& op, int n,
                                         const std::vector<SpriteRef>& look, int perRow) {
  std::vector<Admin::Image> out;
  const float step = 150.0f;
  const int rows = (n + perRow - 1) / perRow;
  for (int i = 0; i < n; ++i) {
    const int row = i / perRow, col = i % perRow;
    const int inRow = std::min(perRow, n - row * perRow);
    // A little under the middle, clear of the title and the close cross.
    const vec2 pos((static_cast<float>(col) - (inRow - 1) * 0.5f) * step,
                   ((rows - 1) * 0.5f - static_cast<float>(row)) * step - 20.0f);
    GameObject& b = ui.button(panel, op + std::to_string(i), pos, {130, 130},
                              op + ":" + std::to_string(i), look[static_cast<size_t>(i)]);
    out.emplace_back(b.getComponent<UIImage>());
  }
  return out;
}

std::vector<SpriteRef> lockedLook(const std::vector<SpriteRef>& family, int keepFirst) {
  std::vector<SpriteRef> v(family.size(), sprites().locked);
  for (int i = 0; i < keepFirst && static_cast<size_t>(i) < family.size(); ++i)
    v[static_cast<size_t>(i)] = family[static_cast<size_t>(i)];
  return v;
}

// Pointer with its two bounce anchors, all siblings under `parent`; it points down
// unless told otherwise.
void hintPointer(Ui& ui, GameObject& parent, const std::string& name, vec2 start, vec2 other,
                 Admin::GO& pointer, Admin::GO& a1, Admin::GO& a2, SpriteRef look = nullptr) {
  a1 = ui.rect(parent, "point1" + name, start, {10, 10}).handle();
  a2 = ui.rect(parent, "point2" + name, other, {10, 10}).handle();
  if (!look) look = sprites().pointer;
  GameObject& p = ui.image(parent, "pointer" + name, start, {90, 90}, look).gameObject();
  p.setActive(false);
  pointer = p.handle();
}

// Words on a dark plate, readable over the sea and the town; starts hidden.
Admin::GO bubble(Ui& ui, GameObject& parent, const std::string& name, vec2 pos, const std::string& key) {
  UIImage& back = ui.image(parent, name, pos, {520, 120}, sprites().plate);
  back.color = Color(0.12f, 0.2f, 0.32f, 0.9f);
  ui.label(back.gameObject(), "text", {0, 0}, {480, 100}, key, 36.0f, Color(1, 1, 1, 1));
  back.gameObject().setActive(false);
  return back.gameObject().handle();
}

Admin::GO childNamed(GameObject& parent, const std::string& name) {
  for (GameObject* c : parent.children())
    if (c->name() == name) return c->handle();
  return {};
}

// The interface, one builder per panel, called in the order the scene has always
// made its objects, so the tree the dump and the taps see stays the same. Each
// builder hands the controller its references; the upright layout comes last,
// over what the panels before it made.
class Interface {
 public:
  Interface(Engine& engine, Admin& admin, GameObject& cameraRig, PromotionManager& skies)
      : e(engine), a(admin), rig(cameraRig), sky(skies), canvasObj(e.createObject("Canvas")) {
    a.menus.gamePage = content::kGamePage;
    a.menus.otherGamePage = content::kOtherGamePage;
  }
  void build() {
    canvasSize();
    topBar();
    toolColumn();
    leftColumn();
    toolTips();
    palettes();
    goldPanel();
    diamondsPanel();
    shopPanel();
    menuPanel();
    languagesPanel();
    creditsPanel();
    albumPanels();
    ratingPanel();
    hintPointers();
    tutorialHints();
    photoAndVisit();
    saveBanner();
    uprightLayout();
    loadingCover();
  }

 private:
  void canvasSize();
  void topBar();
  void toolColumn();
  void leftColumn();
  void toolTips();
  void palettes();
  void goldPanel();
  void diamondsPanel();
  void shopPanel();
  void menuPanel();
  void languagesPanel();
  void creditsPanel();
  void albumPanels();
  void ratingPanel();
  void hintPointers();
  void tutorialHints();
  void photoAndVisit();
  void saveBanner();
  void uprightLayout();
  void loadingCover();

  Engine& e;
  Admin& a;
  GameObject& rig;
  PromotionManager& sky;
  Ui ui{e};
  const content::SpriteSet& s = sprites();
  GameObject& canvasObj;
  // What a later builder points at or lays out again upright.
  GameObject* albumPanel_ = nullptr;
  GameObject* buildings_ = nullptr;
  GameObject* colours_ = nullptr;
  GameObject* credits_ = nullptr;
  GameObject* dir_ = nullptr;
  GameObject* langs_ = nullptr;
  GameObject* left_ = nullptr;
  GameObject* notice_ = nullptr;
  GameObject* part2_ = nullptr;
  GameObject* photo_ = nullptr;
  GameObject* rate_ = nullptr;
  GameObject* rewards_ = nullptr;
  GameObject* right_ = nullptr;
  GameObject* shop_ = nullptr;
  GameObject* specials_ = nullptr;
  GameObject* toast_ = nullptr;
  GameObject* top_ = nullptr;
  GameObject* turn_ = nullptr;
  GameObject* tut_ = nullptr;
  std::vector<SpriteRef> roofLook;  // the palette's and the shop's roofs
  vec2 rateSize{0.0f};
};

void Interface::canvasSize() {
  auto& canvas = canvasObj.addComponent<Canvas>();
  canvas.referenceResolution = {1920, 1080};
  // Upright the same finger size: a canvas 1080 wide, the top bar in two rows.
  canvas.portraitResolution = {1080, 1920};
  canvasObj.addComponent<UIRect>().size = {1920, 1080};
  canvasObj.addComponent<ToolTipHover>().showing = ui.tipShowing;
}

void Interface::topBar() {
  // Top: resources.
  GameObject& top = ui.rect(canvasObj, "PanelResourses", {0, -70}, {1300, 120}, {0.5f, 1});
  a.hints.PanelResourses = top.handle();
  a.hints.point0Top = ui.rect(canvasObj, "point0Top", {0, -70}, {10, 10}, {0.5f, 1}).handle();
  a.hints.pointFTop = ui.rect(canvasObj, "pointFTop", {0, 120}, {10, 10}, {0.5f, 1}).handle();
  ui.button(top, "ButtonGold", {-560, 0}, {kFingerSize, kFingerSize}, "buttonShowGold", s.gold);
  a.economy.textGold = ui.text(top, "textGold", {-380, 0}, {240, 80}, "0");
  a.economy.textGold->groupDigits = true;
  ui.image(top, "crownIcon", {-150, 0}, {80, 80}, s.crown);
  a.economy.textCrowns = ui.text(top, "textCrowns", {20, 0}, {240, 80}, "0/0");
  a.economy.textCrowns->groupDigits = true;
  ui.button(top, "ButtonDiamonds", {200, 0}, {kFingerSize, kFingerSize}, "buttonShowDiamonds", s.diamond);
  a.economy.textDiamonds = ui.text(top, "textDiamonds", {340, 0}, {160, 80}, "0");
  a.economy.textDiamonds->groupDigits = true;
  ui.button(top, "ButtonShop", {490, 0}, {kFingerSize, kFingerSize}, "buttonShowShop", s.shop);
  ui.button(top, "ButtonMenu", {630, 0}, {kFingerSize, kFingerSize}, "buttonShowMenu", s.menu);
  // The coin of each tick starts just under the gold figure and drops away from it.
  a.economy.point1Colect = ui.rect(top, "point1Colect", {-380, -100}, {10, 10}).handle();
  a.economy.point2Colect = ui.rect(top, "point2Colect", {-380, -190}, {10, 10}).handle();
  top_ = &top;
}

void Interface::toolColumn() {
  // Right: tools and the camera turn.
  GameObject& right = ui.rect(canvasObj, "PanelGame", {-100, 0}, {170, 1000}, {1, 0.5f});
  a.hints.PanelGame = right.handle();
  a.hints.point0Right = ui.rect(canvasObj, "point0Right", {-100, 0}, {10, 10}, {1, 0.5f}).handle();
  a.hints.pointFRight = ui.rect(canvasObj, "pointFRight", {250, 0}, {10, 10}, {1, 0.5f}).handle();
  auto tool = [&](const char* name, float y, const char* op, SpriteRef look, Admin::GO& field,
                  Admin::Image* img, int palette) {
    // A finger wide even while it shows pressed, at nine tenths.
    GameObject& b = ui.button(right, name, {0, y}, {145, 145}, op, look);
    field = b.handle();
    if (img) *img = ui.image(b, std::string("image") + (name + 6), {0, 0}, {110, 110}, look);
    if (palette >= 0)
      ui.button(right, std::string("More") + (name + 6), {-150, y}, {70, 70},
                "chooseMat:" + std::to_string(palette), s.more);
  };
  tool("ButtonSelect", 450, "buttonSelect", s.select, a.tools.ButtonSelect, nullptr, -1);
  tool("ButtonDelete", 300, "buttonDelete", s.erase, a.tools.ButtonDelete, nullptr, -1);
  tool("ButtonWall", 150, "buttonWall", s.walls[0], a.tools.ButtonWall, &a.tools.imageWall, 0);
  tool("ButtonWindow", 0, "buttonWindow", s.windows[0], a.tools.ButtonWindow, &a.tools.imageWindow, 1);
  tool("ButtonRoof", -150, "buttonRoof", s.roofs[0], a.tools.ButtonRoof, &a.tools.imageRoof, 2);
  tool("ButtonOrnament", -300, "buttonOrnament", s.ornaments[0], a.tools.ButtonOrnament,
       &a.tools.imageOrnament, 3);
  a.tools.ButtonSelect->setLocalScale(vec3(0.9f, 0.9f, 0));  // the select tool starts pressed

  // Hold to turn the town, and beside it the way it turns.
  GameObject& turn = ui.rect(right, "ButtonRotate", {0, -450}, {kFingerSize, kFingerSize});
  turn.addComponent<UIImage>().sprite = s.rotate;
  auto& rotate = turn.addComponent<ButtonRotate>();
  rotate.Camera = rig.handle();
  rotate.tools = &a.tools;
  rotate.imgButton = ui.image(turn, "arrow", {0, 0}, {100, 100}, s.turnArrow).gameObject().handle();
  rotate.imgButton->setLocalScale(vec3(-1, 1, 1));
  GameObject& dir = ui.rect(right, "ButtonDirection", {-150, -450}, {kFingerSize, kFingerSize});
  dir.addComponent<UIImage>().sprite = s.direction;
  auto& dirButton = dir.addComponent<UIButton>();
  dirButton.binding = "changeDireccion";
  Handle<ButtonRotate> rotateRef(rotate);
  dirButton.onClick = [rotateRef] {
    if (rotateRef) rotateRef->changeDireccion();
  };
  right_ = &right;
  turn_ = &turn;
  dir_ = &dir;
}

void Interface::leftColumn() {
  // Left: colour and specials.
  GameObject& left = ui.rect(canvasObj, "PanelMat", {100, 0}, {170, 700}, {0, 0.5f});
  a.hints.PanelMat = left.handle();
  a.hints.point0Left = ui.rect(canvasObj, "point0Left", {100, 0}, {10, 10}, {0, 0.5f}).handle();
  a.hints.pointFLeft = ui.rect(canvasObj, "pointFLeft", {-250, 0}, {10, 10}, {0, 0.5f}).handle();
  GameObject& colorButton = ui.button(left, "ButtonColor", {0, 220}, {130, 130}, "chooseMat:4", s.colors[0]);
  a.tools.imageColor = ui.image(colorButton, "imageColor", {0, 0}, {100, 100}, s.colors[0]);
  GameObject& specials = ui.button(left, "ButtonSpecials", {0, 60}, {130, 130}, "buttonSpecial", s.specials1[0]);
  a.tools.ButtonSpecials = specials.handle();
  a.tools.imageSpecial = ui.image(specials, "imageSpecial", {0, 0}, {100, 100}, s.specials1[0]);
  GameObject& more = ui.button(left, "ButtonSpecialsMore", {0, -90}, {90, 90}, "chooseMatSp", s.more);
  a.tools.ButtonSpecialsMore = more.handle();
  for (GameObject* b : {&specials, &more}) {
    b->setLocalScale(vec3(0.0f));
    b->setActive(false);
  }
  a.tools.roof0 = s.roof0;
  // A finger's hit area apart, clear of the specials' "+" above them.
  a.town.ButtonUndo = ui.button(left, "ButtonUndo", {0, -225}, {110, 110}, "buttonUndo", s.undo).handle();
  a.town.ButtonRedo = ui.button(left, "ButtonRedo", {0, -365}, {110, 110}, "buttonRedo", s.redo).handle();
  left_ = &left;
  specials_ = &specials;
}

void Interface::toolTips() {
  GameObject& right = *right_;
  GameObject& left = *left_;
  GameObject& specials = *specials_;
  // Each button's name beside it while it is held, toward the middle of the screen
  // and clear of the palette buttons. The first tool's row reaches the end of the
  // top bar, so its name hangs just under the bar.
  const float tipTop = 1080.0f * 0.5f - (70.0f + kFingerSize * 0.5f) - 5.0f - Ui::kTipHeight * 0.5f;
  auto rightTip = [&](const char* name, const char* key, bool besidePalette) {
    GameObject& b = *right.find(name);
    const float clearEdge = -150.0f - kFingerSize * 0.5f - 10.0f;
    ui.toolTip(b, right, besidePalette ? clearEdge : -85.0f, -1, std::min(b.localPosition().y, tipTop), key,
               clearEdge);
  };
  rightTip("ButtonSelect", "tool.select", false);
  rightTip("ButtonDelete", "tool.delete", false);
  rightTip("ButtonWall", "tool.wall", true);
  rightTip("ButtonWindow", "tool.window", true);
  rightTip("ButtonRoof", "tool.roof", true);
  rightTip("ButtonOrnament", "tool.ornament", true);
  rightTip("ButtonRotate", "tool.rotate", true);
  rightTip("ButtonDirection", "tool.direction", true);
  for (auto [b, key] : {std::pair{&specials, "tool.special"}, {a.town.ButtonUndo.get(), "tool.undo"},
                        {a.town.ButtonRedo.get(), "tool.redo"}})
    ui.toolTip(*b, left, 85.0f, 1, b->localPosition().y, key, 85.0f);
}

void Interface::palettes() {
  // Palettes.
  struct PaletteDef {
    const char* name;
    const char* title;
    const char* op;
    int count;
    int perRow;
    std::vector<Admin::Image>* images;
    std::vector<SpriteRef> look;
  };
  roofLook = {s.roofs[0], s.roofs[1], s.roofs[2], s.locked};
  PaletteDef defs[7] = {
      {"PaletteWalls", "tool.wall", "buttonsWalls", 6, 3, &a.tools.imageWalls, lockedLook(s.walls, 1)},
      {"PaletteWindows", "tool.window", "buttonsWindows", 6, 3, &a.tools.imageWindows, lockedLook(s.windows, 1)},
      {"PaletteRoofs", "tool.roof", "buttonsRoofs", 4, 4, &a.tools.imageRoofs, roofLook},
      {"PaletteOrnaments", "tool.ornament", "buttonsOrnaments", 4, 4, &a.tools.imageOrnaments, lockedLook(s.ornaments, 1)},
      {"PaletteColors", "tool.color", "buttonsColors", 12, 6, &a.tools.imageColors, lockedLook(s.colors, 1)},
      {"PaletteSpecials", "tool.special", "buttonsSpecials", 5, 5, &a.tools.imageSpecials1, lockedLook(s.specials1, 1)},
      {"PaletteRoofSpecials", "tool.roofSpecial", "buttonsSpecials", 4, 4, &a.tools.imageSpecials2, lockedLook(s.specials2, 0)},
  };
  for (int i = 0; i < 7; ++i) {
    PaletteDef& d = defs[i];
    const vec2 paletteSize(1000, 560);
    GameObject& p = ui.panel(canvasObj, d.name, paletteSize, d.title);
    a.tools.materials[static_cast<size_t>(i)] = p.handle();
    *d.images = paletteEntries(ui, p, d.op, d.count, d.look, d.perRow);
    // Closing a palette without a choice: inside the card's corner, so its tap area
    // stays off the tool bar that the palette leaves in view.
    ui.closeButton(p, paletteSize, "buttonColor");
  }
}

void Interface::goldPanel() {
  // Gold panel: the pool as it is, doubled and quadrupled, each with its button.
  GameObject& gold = ui.panel(canvasObj, "PanelGold", {1000, 620});
  a.economy.PanelGold = gold.handle();
  ui.label(gold, "goldTitle", {0, 250}, {800, 80}, "panel.gold", 48);
  ui.label(gold, "goldPoolText", {0, 190}, {800, 60}, "gold.pool", 34);
  GameObject& collect = ui.rect(gold, "taxesCollect", {0, -80}, {900, 300});
  a.economy.taxesCollect = collect.handle();
  a.economy.taxesText1 = ui.figure(gold, "taxesText1", {-300, 120}, {250, 80}, "0");
  a.economy.taxesText2 = ui.figure(gold, "taxesText2", {0, 120}, {250, 80}, "0");
  a.economy.taxesText4 = ui.figure(collect, "taxesText4", {300, 200}, {250, 80}, "0");
  // A collection by the player's own tap is when the reminders may ask to be shown.
  auto collectButton = [&](GameObject& parent, const char* name, vec2 pos, int n, const char* key) {
    GameObject& obj = ui.button(parent, name, pos, {260, kFingerSize}, "buttonColectGold:" + std::to_string(n), s.panel);
    ui.image(obj, "coin", {-95, 0}, {60, 60}, s.gold);
    ui.label(obj, std::string(name) + "Text", {30, 0}, {190, 90}, key, 34);
    auto& b = *obj.getComponent<UIButton>();
    Engine* engine = &e;
    b.onClick = [collectOp = std::move(b.onClick), engine] {
      const int before = Admin::admin ? Admin::admin->economy.goldTotal : 0;
      if (collectOp) collectOp();
      if (Admin::admin && Admin::admin->economy.goldTotal > before) ::Notifications::taxesCollected(*engine);
    };
  };
  collectButton(gold, "Collect1", {-300, -80}, 1, "gold.collect");
  collectButton(gold, "Collect2", {0, -80}, 2, "gold.collectDouble");
  collectButton(collect, "Collect4", {300, 0}, 4, "gold.collectQuad");
  ui.button(gold, "Close", {470, 280}, {70, 70}, "buttonHideGold", s.close);
  a.economy.colectUi = makePrefab("colectUi", [](GameObject& root) {
    root.addComponent<UIRect>().size = {160, 60};
    auto& coin = root.addComponent<Coin>();
    Ui cui{root.engine()};
    coin.imageCoin = cui.image(root, "imageCoin", {-45, 0}, {56, 56}, sprites().coin);
    coin.textCoin = cui.text(root, "textCoin", {30, 0}, {100, 60}, "0", 40);
    coin.textCoin->groupDigits = true;
  });
}

void Interface::diamondsPanel() {
  // Diamonds panel: the offers for the town, or how far it is from one.
  GameObject& dia = ui.panel(canvasObj, "PanelDiamonds", {1000, 620});
  a.economy.PanelDiamonds = dia.handle();
  ui.label(dia, "diamondsTitle", {0, 250}, {800, 80}, "panel.diamonds", 48);
  GameObject& ready = ui.rect(dia, "diamondsReady", {0, 0}, {900, 500});
  a.economy.diamondsReady = ready.handle();
  GameObject& notReady = ui.rect(dia, "diamondsNotReady", {0, 0}, {900, 500});
  a.economy.diamondsNotReady = notReady.handle();
  ui.label(ready, "diamondsWarningText", {0, 170}, {850, 60}, "diamonds.warning", 34);
  GameObject& diaCollect = ui.rect(ready, "diamondsCollect", {0, -100}, {800, 200});
  a.economy.diamondsCollect = diaCollect.handle();
  ui.image(ready, "diamondIcon1", {-300, 80}, {70, 70}, s.diamond);
  ui.image(ready, "diamondIcon2", {100, 80}, {70, 70}, s.diamond);
  a.economy.colectDiamondsText = ui.figure(ready, "colectDiamondsText", {-170, 80}, {200, 80}, "0");
  a.economy.colectDiamonds2Text = ui.figure(ready, "colectDiamonds2Text", {230, 80}, {200, 80}, "0");
  ui.label(notReady, "diamondsNotReadyText", {0, 90}, {850, 120}, "diamonds.notReady", 34);
  ui.image(notReady, "crownIcon", {-130, -40}, {80, 80}, s.crown);
  a.economy.dimondsCrownsText = ui.figure(notReady, "dimondsCrownsText", {40, -40}, {260, 80}, "0/40");
  auto trade = [&](const char* name, float x, int n, const char* key) {
    GameObject& b = ui.button(diaCollect, name, {x, 0}, {300, kFingerSize},
                              "buttonColectDiamonds:" + std::to_string(n), s.panel);
    ui.image(b, "diamond", {-110, 0}, {60, 60}, s.diamond);
    ui.label(b, std::string(name) + "Text", {35, 0}, {220, 90}, key, 34);
  };
  trade("Trade1", -200, 1, "diamonds.trade");
  trade("Trade2", 200, 2, "diamonds.tradeDouble");
  ui.button(dia, "Close", {470, 280}, {70, 70}, "buttonHideDiamonds", s.close);
}

void Interface::shopPanel() {
  // Shop.
  GameObject& shop = ui.panel(canvasObj, "PanelShop", {1500, 900});
  a.economy.PanelShop = shop.handle();
  auto tab = [&](const char* name, float x, const char* op, Admin::Image& img, const char* key) {
    GameObject& b = ui.button(shop, name, {x, 370}, {300, kFingerSize}, op, s.shopOff);
    img = b.getComponent<UIImage>();
    ui.label(b, std::string(name) + "Text", {0, 0}, {280, 80}, key, 34);
  };
  tab("TabRewards", -300, "buttonShopUnlocks", a.economy.shopRewards, "shop.rewards");
  tab("TabBuildings", 50, "buttonShopBuildings", a.economy.shopBuildings, "shop.buildings");
  tab("TabColors", 400, "buttonShopColors", a.economy.shopColors, "shop.colors");
  a.economy.shopRewards->sprite = s.shopOn;
  a.economy.shopAux = a.economy.shopRewards;
  ui.button(shop, "Close", {700, 400}, {70, 70}, "buttonHideShop", s.close);
  GameObject& rewards = ui.rect(shop, "PartShopRewards", {0, -50}, {1400, 700});
  GameObject& buildings = ui.rect(shop, "PartShopBuildings", {0, -50}, {1400, 700});
  GameObject& colours = ui.rect(shop, "PartShopColors", {0, -50}, {1400, 700});
  buildings.setActive(false);
  colours.setActive(false);
  a.economy.PartShopRewards = rewards.handle();
  a.economy.PartShopBuildings = buildings.handle();
  a.economy.PartShopColors = colours.handle();
  a.economy.PartShopAux = a.economy.PartShopRewards;
  // The first tab: a random item from the chest, and the next level.
  ui.label(rewards, "randomItemText", {-300, 280}, {500, 60}, "shop.randomItem", 36);
  ui.label(rewards, "levelUpTitle", {300, 280}, {500, 60}, "shop.levelUp", 36);
  GameObject& buyMat = ui.button(rewards, "buttonBuyMat", {-300, -200}, {300, kFingerSize}, "buttonUnlockMat", s.panel);
  a.economy.buttonBuyMat = buyMat.handle();
  ui.image(buyMat, "diamond", {-60, 0}, {60, 60}, s.diamond);
  ui.figure(buyMat, "unlockPriceText", {40, 0}, {120, 80}, "40");
  GameObject& buyCrowns = ui.button(rewards, "buttonBuyCrowns", {300, -200}, {300, kFingerSize}, "buttonUnlockCrw", s.panel);
  a.economy.buttonBuyCrowns = buyCrowns.handle();
  ui.image(buyCrowns, "diamond", {-80, 0}, {60, 60}, s.diamond);
  a.economy.costLevelUpText = ui.figure(buyCrowns, "costLevelUpText", {40, 0}, {180, 80}, "80");
  a.economy.chestShop = ui.image(rewards, "chestShop", {-300, 60}, {250, 250}, s.chest).gameObject().handle();
  GameObject& newItem = ui.button(rewards, "newItemShop", {-300, 60}, {250, 250}, "buttonNewItem", s.locked);
  ui.label(newItem, "newItemText", {0, 150}, {400, 60}, "shop.newItem", 34);
  newItem.setActive(false);
  a.economy.newItemShop = newItem.handle();
  a.economy.newItemShopImg = newItem.getComponent<UIImage>();
  // The diamonds owned sit on a dark badge: the figure turns orange when short.
  ui.image(shop, "diamondsBadge", {-620, 380}, {230, 80}, s.panel).color = Color(0.25f, 0.3f, 0.42f, 1);
  ui.image(shop, "diamondIcon", {-690, 380}, {60, 60}, s.diamond);
  a.economy.diamondsShopText = ui.text(shop, "diamondsShopText", {-590, 380}, {140, 70}, "0");
  a.economy.diamondsShopText->groupDigits = true;
  // The level side: the level the player is at, and the crowns now and after the next level.
  a.economy.levelShopText = ui.label(rewards, "levelShopText", {300, 190}, {500, 60}, "shop.levelNow", 36);
  a.economy.levelShopText->text = "1";
  a.economy.levelShopText->groupDigits = true;
  ui.image(rewards, "crownIcon", {130, 60}, {80, 80}, s.crown);
  a.economy.crownsShopText = ui.figure(rewards, "crownsShopText", {250, 60}, {140, 80}, "80");
  a.economy.crownsNextText = ui.figure(rewards, "crownsNextText", {420, 60}, {200, 80}, "→ 120");
  // Where the chest's button stood, once every item is won.
  GameObject& allWon = ui.rect(rewards, "allCollected", {-300, -200}, {460, 120});
  ui.label(allWon, "allCollectedText", {0, 0}, {460, 120}, "shop.allCollected", 40);
  allWon.setActive(false);
  a.economy.allCollected = allWon.handle();
  auto shopGrid = [&](GameObject& part, const char* name, float y, int n,
                      std::vector<Admin::Image>& out, const std::vector<SpriteRef>& look) {
    out.clear();
    for (int i = 0; i < n; ++i)
      out.emplace_back(&ui.image(part, std::string(name) + std::to_string(i),
                                 {(static_cast<float>(i) - (n - 1) * 0.5f) * 105.0f, y}, {95, 95},
                                 look[static_cast<size_t>(i)]));
  };
  shopGrid(buildings, "wallShop", 240, 6, a.economy.imageWallsShop, lockedLook(s.walls, 1));
  shopGrid(buildings, "windowShop", 120, 6, a.economy.imageWindowsShop, lockedLook(s.windows, 1));
  shopGrid(buildings, "roofShop", 0, 4, a.economy.imageRoofsShop, roofLook);
  shopGrid(buildings, "ornamentShop", -120, 4, a.economy.imageOrnamentsShop, lockedLook(s.ornaments, 1));
  shopGrid(buildings, "specialShop", -240, 5, a.economy.imageSpecials1Shop, lockedLook(s.specials1, 1));
  shopGrid(colours, "roofSpecialShop", 200, 4, a.economy.imageSpecials2Shop, lockedLook(s.specials2, 0));
  shopGrid(colours, "colorShop", 0, 12, a.economy.imageColorsShop, lockedLook(s.colors, 1));
  a.economy.buttonShopOn = s.shopOn;
  a.economy.buttonShopOff = s.shopOff;
  shop_ = &shop;
  rewards_ = &rewards;
  buildings_ = &buildings;
  colours_ = &colours;
}

void Interface::menuPanel() {
  // Menu: entries in rows from the top, each row spread across the panel. A new
  // entry joins a row here (or starts a new one) and the panel grows to hold it.
  struct MenuEntry {
    const char* name;
    const char* binding;
    const char* key;
    SpriteRef icon;
    vec2 iconSize{0.0f};
  };
  const std::vector<std::vector<MenuEntry>> menuRows = {
      {{"ButtonLanguages", "buttonShowLanguages", "panel.language", s.flags[1], {120, 80}},
       {"ButtonSound", "buttonSound", "menu.sound", s.soundOn}},
      {{"ButtonCredits", "buttonShowCredits", "panel.credits", s.credits},
       {"ButtonTollmar", "buttonTollmar", "menu.moreGames", s.otherGame}},
      {{"ButtonShare", "buttonShareTown", "share.button", s.share},
       {"ButtonExportModel", "buttonExportModel", "model.button", s.model}},
      {{"ButtonAlbum", "buttonShowAlbum", "album.button", s.album}},
  };
  // Under them, a row of the four sky presets: day, sunset, night, rain.
  // Rows a finger apart with a little air, so five fit a phone held either way.
  const float menuWidth = 900.0f, rowStep = 150.0f, menuTop = 150.0f;
  const float menuRowsHeight = rowStep * static_cast<float>(menuRows.size() + 1);
  // At the bottom, a line for a newer build that waits for the next start.
  const float updateLine = 60.0f;
  const vec2 menuSize(menuWidth, menuTop + menuRowsHeight + 50.0f + updateLine);
  GameObject& menu = ui.panel(canvasObj, "PanelMenu", menuSize, "panel.menu");
  a.menus.PanelMenu = menu.handle();
  {
    UIText& line = ui.label(menu, "textUpdateReady", {0, -menuSize.y * 0.5f + 30.0f + updateLine * 0.5f},
                            {menuWidth - 60.0f, updateLine}, "menu.updateReady", 30.0f);
    line.gameObject().setActive(false);
    menu.addComponent<UpdateNotice>().label = line;
  }
  for (size_t r = 0; r < menuRows.size(); ++r) {
    const auto& row = menuRows[r];
    const float slot = (menuWidth - 60.0f) / static_cast<float>(row.size());
    const float y = menuSize.y * 0.5f - menuTop - rowStep * (static_cast<float>(r) + 0.5f);
    for (size_t i = 0; i < row.size(); ++i) {
      const MenuEntry& m = row[i];
      const float x = -menuWidth * 0.5f + 30.0f + slot * (static_cast<float>(i) + 0.5f);
      auto entry = ui.plate(menu, m.name, {x, y}, {std::min(400.0f, slot - 20.0f), kFingerSize},
                            m.binding, m.icon, m.key, m.iconSize);
      if (std::string(m.name) == "ButtonLanguages") a.menus.flag = Admin::Image(entry.icon);
      if (std::string(m.name) == "ButtonSound") a.menus.soundImg = Admin::Image(entry.icon);
      // Nowhere to send the player: no button.
      if (std::string(m.name) == "ButtonTollmar" && a.menus.otherGamePage.empty())
        entry.button.setActive(false);
    }
  }
  Handle<PromotionManager> promotion(sky);
  const SpriteRef skyLooks[4] = {s.skyDay, s.skySunset, s.skyNight, s.skyRain};
  const float skyY = menuSize.y * 0.5f - menuTop - menuRowsHeight + rowStep * 0.5f;
  for (int n = 1; n <= 4; ++n) {
    auto& b = *ui.button(menu, "ButtonSky" + std::to_string(n), {(n - 2.5f) * 200.0f, skyY}, {170, kFingerSize},
                         "DayButton:" + std::to_string(n), skyLooks[n - 1])
                   .getComponent<UIButton>();
    b.onClick = [promotion, n] {
      if (Admin::admin) Admin::admin->ambience.makeSoundClic();
      if (promotion) promotion->DayButton(n);
    };
  }
  ui.closeButton(menu, menuSize, "buttonHideMenu");
  a.menus.flags = s.flags;
  a.menus.soundOn = s.soundOn;
  a.menus.soundOff = s.soundOff;
}

void Interface::languagesPanel() {
  // Languages: each flag with the language's own name under it.
  const vec2 langSize(1300, 760);
  GameObject& langs = ui.panel(canvasObj, "PanelLanguage", langSize, "panel.language");
  a.menus.PanelLanguage = langs.handle();
  const auto& tables = content::languageTables();
  for (int i = 0; i < 10; ++i) {
    const vec2 at((static_cast<float>(i % 5) - 2) * 240.0f, i < 5 ? 110.0f : -190.0f);
    GameObject& b = ui.button(langs, "Language" + std::to_string(i), at, {190, 127},
                              "saveLanguage:" + std::to_string(i), s.flags[static_cast<size_t>(i)]);
    auto& choice = b.addComponent<ButtonLanguage>();
    choice.n = i;
    choice.menus = &a.menus;
    b.getComponent<UIButton>()->onClick = [h = Handle<ButtonLanguage>(choice)] {
      if (h) h->setLanguage();
    };
    ui.figure(langs, "LanguageName" + std::to_string(i), at - vec2(0, 100), {230, 60},
              tables[static_cast<size_t>(i)].locale.name, 34.0f);
  }
  ui.closeButton(langs, langSize, "buttonHideLanguage");
  langs_ = &langs;
}

void Interface::creditsPanel() {
  // Credits: the game, its version, and what it is made with.
  const vec2 creditsSize(1200, 860);
  GameObject& credits = ui.panel(canvasObj, "PanelCredits", creditsSize, "panel.credits");
  a.menus.PanelCredits = credits.handle();
  ui.label(credits, "creditsText", {0, 210}, {1000, 130}, "credits.text", 44.0f);
  ui.label(credits, "creditsVersion", {0, 120}, {1000, 50}, "credits.version", 34).text = QH_VERSION;
  ui.label(credits, "creditsLibraries", {0, 50}, {1000, 50}, "credits.libraries", 34);
  ui.figure(credits, "creditsList", {0, -90}, {1080, 220},
            "SDL2 (zlib) · OpenAL Soft (LGPL-2.1) · GLM (MIT)\n"
            "stb (public domain) · Emscripten (MIT)\n"
            "DejaVu Sans (Bitstream Vera License)\n"
            "WenQuanYi Micro Hei (Apache-2.0)",
            34.0f);
  auto rateButton = ui.plate(credits, "ButtonRate", {0, -300}, {400, kFingerSize}, "buttonRate", s.star, "rate.yes");
  if (a.menus.gamePage.empty()) rateButton.button.setActive(false);
  ui.closeButton(credits, creditsSize, "buttonHideCredits");
  credits_ = &credits;
}

void Interface::albumPanels() {
  // The album of traded towns: a page of six pictures, newest first, each
  // with its crowns and date, a share and a delete button; a delete asks first.
  // As narrow as the credits, so its words keep their size on an upright phone.
  const vec2 albumSize(1200, 1040);
  GameObject& albumPanel = ui.panel(canvasObj, "PanelAlbum", albumSize, "panel.album");
  a.visit.PanelAlbum = albumPanel.handle();
  a.visit.albumSlots.clear();
  for (int i = 0; i < 6; ++i) {
    const vec2 at((static_cast<float>(i % 3) - 1.0f) * 380.0f, i < 3 ? 230.0f : -150.0f);
    GameObject& slot = ui.rect(albumPanel, "albumSlot" + std::to_string(i), at, {380, 360});
    GameObject& pic = ui.button(slot, "albumPicture" + std::to_string(i), {0, 40}, {360, 200},
                                "albumOpen:" + std::to_string(i), nullptr);
    Visit::AlbumSlot entry;
    entry.root = slot.handle();
    entry.picture = Admin::Image(pic.getComponent<UIImage>());
    // Crowns and a date: the year is no figure to group.
    entry.caption = ui.figure(slot, "albumCaption" + std::to_string(i), {0, -90}, {360, 50}, "", 32.0f);
    entry.caption->groupDigits = false;
    ui.button(slot, "albumShare" + std::to_string(i), {-70, -175}, {110, 110}, "albumShare:" + std::to_string(i),
              s.share);
    ui.button(slot, "albumDelete" + std::to_string(i), {70, -175}, {110, 110}, "albumDelete:" + std::to_string(i),
              s.close);
    a.visit.albumSlots.push_back(entry);
  }
  a.visit.textAlbumEmpty = ui.label(albumPanel, "albumEmpty", {0, 40}, {1000, 240}, "album.empty", 44.0f);
  ui.figure(ui.button(albumPanel, "albumPrevious", {-220, -450}, {134, 110}, "albumTurn:-1", s.plate),
            "albumPreviousText", {0, 0}, {100, 90}, "<", 60.0f).color = Color(1, 1, 1, 1);
  ui.figure(ui.button(albumPanel, "albumNext", {220, -450}, {134, 110}, "albumTurn:1", s.plate),
            "albumNextText", {0, 0}, {100, 90}, ">", 60.0f).color = Color(1, 1, 1, 1);
  a.visit.textAlbumPage = ui.figure(albumPanel, "albumPage", {0, -450}, {240, 70}, "1 / 1", 40.0f);
  ui.closeButton(albumPanel, albumSize, "buttonHideAlbum");
  const vec2 askSize(1000, 520);
  GameObject& ask = ui.panel(canvasObj, "PanelAlbumDelete", askSize);
  a.visit.PanelAlbumDelete = ask.handle();
  ui.label(ask, "albumDeleteText", {0, 110}, {900, 160}, "album.deleteAsk", 50.0f);
  ui.plate(ask, "albumDeleteYes", {-230, -80}, {400, kFingerSize}, "albumDeleteYes", s.close, "album.yes");
  ui.plate(ask, "albumDeleteNo", {230, -80}, {400, kFingerSize}, "albumDeleteNo", s.home, "album.no");
  albumPanel_ = &albumPanel;
}

void Interface::ratingPanel() {
  // Rating prompt: the question, then the stars.
  rateSize = vec2(1100, 700);
  GameObject& rate = ui.panel(canvasObj, "panelRate", rateSize, "panel.rate");
  a.menus.panelRate = rate.handle();
  GameObject& part1 = ui.rect(rate, "ratePart1", {0, -40}, {1000, 520});
  GameObject& part2 = ui.rect(rate, "ratePart2", {0, -40}, {1000, 520});
  part1.setActive(false);
  part2.setActive(false);
  a.menus.ratePart1 = part1.handle();
  a.menus.ratePart2 = part2.handle();
  ui.label(part1, "rateQuestion", {0, 110}, {900, 100}, "rate.question", 44.0f);
  ui.plate(part1, "ButtonYes", {-230, -110}, {400, kFingerSize}, "buttonRateYes", s.star, "rate.yes");
  ui.plate(part1, "ButtonNo", {230, -110}, {400, kFingerSize}, "buttonRateNo", s.later, "rate.later");
  ui.label(part2, "rateStars", {0, 150}, {900, 100}, "rate.stars", 44.0f);
  // A way out of the stars for a player who tapped "Rate" by mistake: as "Later".
  const vec2 part2Centre(part2.localPosition());
  ui.button(part2, "CloseStars", vec2(rateSize.x * 0.5f - 70.0f, rateSize.y * 0.5f - 70.0f) - part2Centre, {80, 80},
            "buttonRateNo", s.close);
  for (int i = 0; i < 5; ++i) {
    const std::string op = i < 3 ? "buttonRateBad:" : "buttonRateGood:";
    const vec2 pos((static_cast<float>(i) - 2) * 170.0f, -40);
    GameObject& b = ui.button(part2, "Star" + std::to_string(i + 1), pos, {150, 150},
                              op + std::to_string(i + 1), s.starEmpty);
    GameObject& star = ui.image(b, "star" + std::to_string(i + 1), {0, 0}, {150, 150}, s.star).gameObject();
    star.setActive(false);
    a.menus.stars[static_cast<size_t>(i)] = star.handle();
  }
  rate_ = &rate;
  part2_ = &part2;
}

void Interface::hintPointers() {
  GameObject& top = *top_;
  GameObject& right = *right_;
  // Hint pointers beside the gold button, the select tool and the diamond button.
  hintPointer(ui, top, "Gold", {-560, -120}, {-560, -160}, a.hints.pointerGold, a.hints.point1Gold, a.hints.point2Gold);
  hintPointer(ui, right, "Select", {-150, 450}, {-190, 450}, a.hints.pointerSelect, a.hints.point1Select,
              a.hints.point2Select, s.pointerSide);
  hintPointer(ui, top, "Diamonds", {200, -120}, {200, -160}, a.hints.pointerDiamonds, a.hints.point1Diamonds,
              a.hints.point2Diamonds);
}

void Interface::tutorialHints() {
  GameObject& top = *top_;
  GameObject& right = *right_;
  GameObject& turn = *turn_;
  GameObject& dir = *dir_;
  // The first-run tutorial waits hidden until the start shows it. It hides the
  // colours and specials, the buttons that open panels and the camera's turn;
  // [5] is hidden again every frame while it waits.
  GameObject& tut = ui.rect(canvasObj, "tutorial", {0, 0}, {10, 10});
  tut.setActive(false);
  auto& tutorial = tut.addComponent<Tutorial>();
  tutorial.hints = &a.hints;
  a.hints.tutorial = tut.handle();
  tutorial.panelGame = a.hints.PanelMat;
  // The palettes' "+" buttons go too, so the pointer at the wall tool covers nothing.
  tutorial.buttons = {childNamed(top, "ButtonGold"), childNamed(top, "ButtonDiamonds"),
                      childNamed(top, "ButtonShop"),    childNamed(top, "ButtonMenu"),
                      turn.handle(),                    dir.handle()};
  for (const char* more : {"MoreWall", "MoreWindow", "MoreRoof", "MoreOrnament"})
    tutorial.buttons.push_back(childNamed(right, more));
  // The figures keep their icons beside them, as plain pictures.
  for (auto [name, look] : {std::pair{"Gold", s.gold}, {"Diamonds", s.diamond}}) {
    GameObject& button = *top.find(std::string("Button") + name);
    UIImage& icon = ui.image(top, std::string("icon") + name, vec2(button.localPosition()), vec2(kFingerSize), look);
    icon.gameObject().setActive(false);
    tutorial.standIns.push_back(icon.gameObject().handle());
  }
  // At the wall tool, from the left where its "+" was, with the words further left.
  hintPointer(ui, right, "Gui", {-125, 150}, {-165, 150}, tutorial.pointerGui, tutorial.point0Gui,
              tutorial.pointFGui, s.pointerSide);
  tutorial.textGui = bubble(ui, right, "tutorialTextGui", {-560, 150}, "tutorial.pick");
  // At the open sea in the middle of the screen.
  hintPointer(ui, tut, "Map", {0, 60}, {0, 110}, tutorial.pointerMap, tutorial.point0Map,
              tutorial.pointFMap);
  tutorial.textMap = bubble(ui, tut, "tutorialTextMap", {0, 230}, "tutorial.sea");
  tut_ = &tut;
}

void Interface::photoAndVisit() {
  GameObject& top = *top_;
  // Photo mode, a visit's way home, and short notices.
  ui.button(top, "ButtonPhoto", {-700, 0}, {100, 100}, "buttonPhoto", s.camera);
  GameObject& photo = ui.rect(canvasObj, "PanelPhoto", {0, 0}, {1920, 1080});
  photo.setActive(false);
  a.visit.PanelPhoto = photo.handle();
  ui.button(photo, "ButtonShutter", {-150, 0}, {160, 160}, "buttonShutter", s.shutter, {1, 0.5f});
  ui.button(photo, "ClosePhoto", {-90, -90}, {100, 100}, "leavePhoto", s.close, {1, 1});
  GameObject& visit = ui.rect(canvasObj, "PanelVisit", {0, -90}, {1000, 150}, {0.5f, 1});
  auto& visitBack = visit.addComponent<UIImage>();
  visitBack.color = Color(0.12f, 0.18f, 0.28f, 0.85f);
  visit.setActive(false);
  a.visit.PanelVisit = visit.handle();
  ui.label(visit, "visitText", {-200, 0}, {520, 90}, "visit.title", 36).color = Color(1, 1, 1, 1);
  GameObject& home = ui.button(visit, "ButtonBackHome", {270, 0}, {420, 120}, "buttonBackHome", s.shopOn);
  ui.image(home, "homeIcon", {-150, 0}, {90, 90}, s.home);
  ui.label(home, "backHomeText", {45, 0}, {300, 100}, "visit.back", 34);
  GameObject& toast = ui.rect(canvasObj, "PanelToast", {0, -260}, {1100, 150}, {0.5f, 1});
  auto& toastBack = toast.addComponent<UIImage>();
  toastBack.color = Color(0.12f, 0.18f, 0.28f, 0.85f);
  toastBack.raycastTarget = false;
  toast.setActive(false);
  a.visit.PanelToast = toast.handle();
  a.visit.textToast = ui.text(toast, "textToast", {0, 28}, {1050, 60}, "", 36);
  a.visit.textToastDetail = ui.text(toast, "textToastDetail", {0, -32}, {1050, 50}, "", 34);
  photo_ = &photo;
  toast_ = &toast;
}

void Interface::saveBanner() {
  GameObject& top = *top_;
  GameObject& toast = *toast_;
  // The save banner below the short notices: hidden while every save succeeds.
  GameObject& notice = ui.button(canvasObj, SaveNotice::kObject, {0, -420}, {1040, kFingerSize},
                                 "buttonSaveNotice", {}, {0.5f, 1});
  notice.getComponent<UIImage>()->color = Color(0.55f, 0.12f, 0.1f, 0.92f);
  UIText& noticeText = ui.text(notice, "textSaveNotice", {0, 0}, {1000, 120}, "", 34);
  notice.addComponent<SaveNotice>().label = noticeText;
  notice.getComponent<SaveNotice>()->refresh();
  *ui.tipsKeepClear = {top.handle(), toast.handle(), notice.handle()};
  notice_ = &notice;
}

void Interface::uprightLayout() {
  GameObject& top = *top_;
  GameObject& shop = *shop_;
  GameObject& rewards = *rewards_;
  GameObject& buildings = *buildings_;
  GameObject& colours = *colours_;
  GameObject& langs = *langs_;
  GameObject& credits = *credits_;
  GameObject& albumPanel = *albumPanel_;
  GameObject& rate = *rate_;
  GameObject& part2 = *part2_;
  GameObject& tut = *tut_;
  GameObject& photo = *photo_;
  GameObject& toast = *toast_;
  GameObject& notice = *notice_;
  // Held upright, the top bar's figures and the shop and menu make the first row;
  // photo and diamonds the second, clear of the gold hint below the gold button.
  auto& upright = canvasObj.addComponent<PortraitLayout>();
  auto place = [&](const char* name, vec2 at) {
    if (Admin::GO o = childNamed(top, name)) upright.places.push_back({o, vec2(o->localPosition()), at});
  };
  place("ButtonGold", {-440, 0});
  place("textGold", {-270, 0});
  place("crownIcon", {-90, 0});
  place("textCrowns", {70, 0});
  place("ButtonShop", {300, 0});
  place("ButtonMenu", {440, 0});
  place("ButtonPhoto", {140, -150});
  place("ButtonDiamonds", {300, -150});
  place("textDiamonds", {440, -150});
  place("iconGold", {-440, 0});
  place("iconDiamonds", {300, -150});
  place("point1Colect", {-270, -100});
  place("point2Colect", {-270, -190});
  // The hints follow their buttons.
  for (const char* hint : {"Gold", "Diamonds"}) {
    const Admin::GO button = childNamed(top, std::string("Button") + hint);
    vec2 by(0);
    for (const PortraitLayout::Place& p : upright.places)
      if (p.object == button) by = p.upright - p.sideways;
    for (const char* part : {"pointer", "point1", "point2"})
      if (Admin::GO o = childNamed(top, part + std::string(hint))) {
        const vec2 was(o->localPosition());
        upright.places.push_back({o, was, was + by});
      }
  }

  // Upright the screen is 1080 wide: a panel wider than that takes a taller shape,
  // its rows under each other, rather than shrinking its buttons below a finger.
  // `at` is in the parent's space, as for the top bar; a zero size keeps the rect's.
  auto reshape = [&](GameObject& parent, const std::string& path, vec2 at, vec2 size = vec2(0.0f)) {
    GameObject* o = path.empty() ? &parent : parent.find(path);
    if (!o) return;
    const vec2 was = size == vec2(0.0f) ? vec2(0.0f) : o->getComponent<UIRect>()->size;
    upright.places.push_back({o->handle(), vec2(o->localPosition()), at, was, size});
  };
  // A panel's title and close cross follow its top edge.
  auto reshapePanel = [&](GameObject& panel, vec2 size) {
    reshape(panel, "", vec2(panel.localPosition()), size);
    reshape(panel, "title", {0, size.y * 0.5f - 70.0f}, {size.x - 280.0f, 80.0f});
    reshape(panel, "Close", {size.x * 0.5f - 70.0f, size.y * 0.5f - 70.0f});
  };

  // The shop: the diamonds owned and the close cross on top, the tabs under them,
  // and the chest above the next level.
  reshapePanel(shop, {1000, 1540});
  reshape(shop, "diamondsBadge", {-335, 700});
  reshape(shop, "diamondIcon", {-405, 700});
  reshape(shop, "diamondsShopText", {-305, 700});
  for (auto [tabName, x] : {std::pair{"TabRewards", -320.0f}, {"TabBuildings", 0.0f}, {"TabColors", 320.0f}})
    reshape(shop, tabName, {x, 562});
  for (GameObject* part : {&rewards, &buildings, &colours}) reshape(*part, "", {0, -130}, {1000, 1220});
  reshape(rewards, "randomItemText", {0, 545});
  reshape(rewards, "chestShop", {0, 325});
  reshape(rewards, "newItemShop", {0, 325});
  reshape(rewards, "buttonBuyMat", {0, 65});
  reshape(rewards, "levelUpTitle", {0, -60});
  reshape(rewards, "allCollected", {0, 65});
  reshape(rewards, "levelShopText", {0, -150});
  reshape(rewards, "crownIcon", {-200, -280});
  reshape(rewards, "crownsShopText", {-80, -280});
  reshape(rewards, "crownsNextText", {90, -280});
  reshape(rewards, "buttonBuyCrowns", {0, -540});
  // The pictures of what is unlocked grow into the room the taller shape gives;
  // the twelve colours take two rows.
  auto shopRow = [&](GameObject& part, const std::string& name, int first, int n, float y) {
    for (int i = 0; i < n; ++i)
      reshape(part, name + std::to_string(first + i), {(static_cast<float>(i) - (n - 1) * 0.5f) * 150.0f, y},
              {135, 135});
  };
  shopRow(buildings, "wallShop", 0, 6, 340);
  shopRow(buildings, "windowShop", 0, 6, 170);
  shopRow(buildings, "roofShop", 0, 4, 0);
  shopRow(buildings, "ornamentShop", 0, 4, -170);
  shopRow(buildings, "specialShop", 0, 5, -340);
  shopRow(colours, "roofSpecialShop", 0, 4, 260);
  shopRow(colours, "colorShop", 0, 6, 40);
  shopRow(colours, "colorShop", 6, 6, -110);

  // Languages in two columns of five.
  const vec2 langUpright(1000, 1640);
  reshapePanel(langs, langUpright);
  for (int i = 0; i < 10; ++i) {
    const vec2 at(i % 2 ? 230.0f : -230.0f, 500.0f - static_cast<float>(i / 2) * 280.0f);
    reshape(langs, "Language" + std::to_string(i), at);
    reshape(langs, "LanguageName" + std::to_string(i), at - vec2(0, 100));
  }

  // The credits: the same lines, narrower, with room to wrap.
  reshapePanel(credits, {1000, 1060});
  reshape(credits, "creditsText", {0, 320}, {900, 180});
  reshape(credits, "creditsVersion", {0, 190}, {900, 50});
  reshape(credits, "creditsLibraries", {0, 110}, {900, 90});
  reshape(credits, "creditsList", {0, -60}, {900, 260});
  reshape(credits, "ButtonRate", {0, -370});

  // The album in two columns of three.
  reshapePanel(albumPanel, {1000, 1640});
  for (int i = 0; i < 6; ++i)
    reshape(albumPanel, "albumSlot" + std::to_string(i),
            {i % 2 ? 240.0f : -240.0f, 480.0f - static_cast<float>(i / 2) * 390.0f});
  reshape(albumPanel, "albumPrevious", {-220, -720});
  reshape(albumPanel, "albumNext", {220, -720});
  reshape(albumPanel, "albumPage", {0, -720});
  reshape(albumPanel, "albumEmpty", {0, 200}, {900, 300});

  // The rating question only needs to be a little narrower.
  reshapePanel(rate, {1000, rateSize.y});
  reshape(part2, "CloseStars", vec2(1000 * 0.5f - 70.0f, rateSize.y * 0.5f - 70.0f) - vec2(part2.localPosition()));

  // The tutorial's words over the sea rise clear of the wall tool's "+" upright.
  reshape(tut, "tutorialTextMap", {0, 330});

  // Photo mode's buttons keep to the corners of the upright screen; the notices
  // keep inside its width.
  reshape(photo, "", {0, 0}, {1080, 1920});
  // Upright the top bar's second row and the tool columns fill the top of the
  // screen: the notices stand at the bottom, the save banner under the short ones.
  auto toBottom = [&](GameObject& o, vec2 at, vec2 size) {
    reshape(o, "", at, size);
    upright.places.back().sidewaysAnchor = o.getComponent<UIRect>()->anchor;
    upright.places.back().uprightAnchor = {0.5f, 0.0f};
  };
  toBottom(toast, {0, 300}, {1040, 150});
  toBottom(notice, {0, 110}, {1040, kFingerSize});
  reshape(toast, "textToast", {0, 28}, {1000, 60});
  reshape(toast, "textToastDetail", {0, -32}, {1000, 50});

  upright.panels = {a.economy.PanelGold,     a.economy.PanelDiamonds, a.economy.PanelShop, a.menus.PanelMenu,
                    a.menus.PanelLanguage, a.menus.PanelCredits,  a.menus.panelRate, a.visit.PanelAlbum, a.visit.PanelAlbumDelete};
  for (const Admin::GO& palette : a.tools.materials) upright.panels.push_back(palette);
}

void Interface::loadingCover() {
  // The loading cover, over everything until the town is ready, either way up.
  GameObject& load = ui.rect(canvasObj, "PanelLoad", {0, 0}, {4000, 4000});
  auto& cover = load.addComponent<UIImage>();
  cover.color = Color(0.2f, 0.35f, 0.5f, 1);
  cover.raycastTarget = true;
  a.hints.PanelLoad = load.handle();
  // The game's name and a bar that fills while the town is made ready.
  ui.text(load, "loadTitle", {0, 120}, {1200, 200}, "Quayholm", 130);
  const float barWidth = 600;
  ui.image(load, "loadBar", {0, -60}, {barWidth + 16, 40}, nullptr).color = Color(1, 1, 1, 0.3f);
  UIImage& fill = ui.image(load, "loadFill", {0, -60}, {0, 24}, nullptr);
  auto& progress = load.addComponent<LoadingCover>();
  progress.fill = fill.gameObject().handle();
  progress.width = barWidth;
}
}  // namespace

void content::buildInterface(Engine& e, Admin& a, GameObject& rig, PromotionManager& sky) {
  Interface(e, a, rig, sky).build();
}
