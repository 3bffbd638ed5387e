// UI: canvas scaling, raycast (scaled, hidden, scale 0, topmost, sort order),
// pointer events and button clicks.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "engine/engine.hpp"
#include "test_util.hpp"

using namespace qh;
using namespace qh::test;

namespace {

struct UIScene {
  GameObject* canvasObj;
  Canvas* canvas;
};

UIScene makeCanvas(Engine& e, int sortOrder = 0, const std::string& name = "Canvas") {
  auto& o = e.createObject(name);
  auto& c = o.addComponent<Canvas>();
  c.sortOrder = sortOrder;
  return {&o, &c};
}

GameObject& makeImage(Engine& e, GameObject& parent, const std::string& name, vec2 pos, vec2 size,
                      vec2 anchor = {0.5f, 0.5f}) {
  auto& o = e.createObject(name, &parent);
  auto& r = o.addComponent<UIRect>();
  r.size = size;
  r.anchor = anchor;
  o.addComponent<UIImage>();
  o.setLocalPosition(vec3(pos, 0));
  return o;
}

// Canvas units (origin at the canvas centre) to screen pixels.
vec2 toScreen(const Canvas& c, vec2 canvasPoint) {
  return (canvasPoint + c.size() * 0.5f) * c.scaleFactor();
}

}  // namespace

TEST(UI, TheWholeLayoutFitsTheScreenWideOrNarrow) {
  const struct {
    int w, h;
    float scale;
  } cases[] = {
      {1920, 1080, 1.0f},            // the reference
      {2400, 1080, 1.0f},            // wider: by the height, the canvas grows wide
      {1280, 720, 720.0f / 1080.0f},
      {1080, 1920, 1080.0f / 1920.0f},  // a portrait window: by the width
      {390, 844, 390.0f / 1920.0f},
      {1024, 768, 1024.0f / 1920.0f},   // 4:3: by the width too
  };
  for (const auto& c : cases) {
    EngineHarness h(c.w, c.h);
    auto ui = makeCanvas(h.engine);
    ui.canvas->referenceResolution = {1920, 1080};
    EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(ui.canvas->size().x * c.scale, c.w, 1e-2f);
    EXPECT_NEAR(ui.canvas->size().y * c.scale, c.h, 1e-2f);
    EXPECT_GE(ui.canvas->size().x, 1920.0f - 1e-2f);
    EXPECT_GE(ui.canvas->size().y, 1080.0f - 1e-2f);
  }
}

// With an upright reference, a screen taller than wide takes it: the same finger
// size either way up, and the layout still whole.
TEST(UI, AnUprightScreenTakesTheUprightReference) {
  const struct {
    int w, h;
    float scale;
    bool portrait;
  } cases[] = {
      {1920, 1080, 1.0f, false},
      {1080, 1920, 1.0f, true},
      {390, 844, 390.0f / 1080.0f, true},
      {1000, 1000, 1000.0f / 1920.0f, false},  // square: sideways still
      {1000, 3000, 1000.0f / 1080.0f, true},
  };
  for (const auto& c : cases) {
    EngineHarness h(c.w, c.h);
    auto ui = makeCanvas(h.engine);
    ui.canvas->referenceResolution = {1920, 1080};
    ui.canvas->portraitResolution = {1080, 1920};
    EXPECT_EQ(ui.canvas->portrait(), c.portrait) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), c.scale) << c.w << "x" << c.h;
    const vec2 ref = c.portrait ? vec2(1080, 1920) : vec2(1920, 1080);
    EXPECT_GE(ui.canvas->size().x, ref.x - 1e-2f);
    EXPECT_GE(ui.canvas->size().y, ref.y - 1e-2f);
  }
}

TEST(UI, EdgeAnchoredElementsStayInsideTheSafeArea) {
  EngineHarness h(844, 390);
  h.engine.screen().safeInsets = vec4(47, 21, 47, 0);  // a notched phone held sideways
  auto ui = makeCanvas(h.engine);
  ui.canvas->referenceResolution = {1920, 1080};
  const float sf = ui.canvas->scaleFactor();
  EXPECT_FLOAT_EQ(sf, std::min(750.0f / 1920.0f, 369.0f / 1080.0f));
  struct Corner {
    vec2 anchor;
    vec2 pos;  // half the element inwards, so its edge touches the safe edge
  };
  for (const Corner& c : {Corner{{1, 0.5f}, {-50, 0}}, Corner{{0, 0.5f}, {50, 0}},
                          Corner{{0.5f, 0}, {0, 50}}, Corner{{0.5f, 1}, {0, -50}}}) {
    auto& o = makeImage(h.engine, *ui.canvasObj, "edge", c.pos, {100, 100});
    o.getComponent<UIRect>()->anchor = c.anchor;
    const vec4 r = o.getComponent<UIRect>()->screenRect();
    EXPECT_GE(r.x, 47 - 0.01f);
    EXPECT_LE(r.z, 844 - 47 + 0.01f);
    EXPECT_GE(r.y, 21 - 0.01f);
    EXPECT_LE(r.w, 390 + 0.01f);
    // And on the safe edge it is anchored to.
    if (c.anchor.x == 1) {
      EXPECT_NEAR(r.z, 844 - 47, 0.01f);
    }
    if (c.anchor.x == 0) {
      EXPECT_NEAR(r.x, 47, 0.01f);
    }
    if (c.anchor.y == 0) {
      EXPECT_NEAR(r.y, 21, 0.01f);
    }
    if (c.anchor.y == 1) {
      EXPECT_NEAR(r.w, 390, 0.01f);
    }
    EXPECT_EQ(h.engine.uiRaycast(vec2((r.x + r.z) / 2, (r.y + r.w) / 2)), &o);
    o.setActive(false);
  }
}

TEST(UI, RaycastThroughScaledRects) {
  EngineHarness h;
  auto ui = makeCanvas(h.engine);
  auto& panel = makeImage(h.engine, *ui.canvasObj, "panel", {0, 0}, {400, 400});
  panel.setLocalScale(vec3(0.5f));
  auto& button = makeImage(h.engine, panel, "button", {200, 0}, {100, 100});
  // The button's centre is at 100 canvas units right of the centre, 50 units wide.
  EXPECT_EQ(h.engine.uiRaycast(toScreen(*ui.canvas, {100, 0})), &button);
  EXPECT_EQ(h.engine.uiRaycast(toScreen(*ui.canvas, {124, 24})), &button);
  EXPECT_EQ(h.engine.uiRaycast(toScreen(*ui.canvas, {60, 0})), &panel);
  EXPECT_EQ(h.engine.uiRaycast(toScreen(*ui.canvas, {130, 0})), nullptr);
  vec4 r = button.getComponent<UIRect>()->screenRect();
  const float sf = ui.canvas->scaleFactor();
  EXPECT_NEAR(r.z - r.x, 50 * sf, 1e-3f);
}

TEST(UI, HiddenScaleZeroAndNonTargetsAreNotHit) {
  EngineHarness h;
  auto ui = makeCanvas(h.engine);
  auto& back = makeImage(h.engine, *ui.canvasObj, "back", {0, 0}, {300, 300});
  auto& front = makeImage(h.engine, *ui.canvasObj, "front", {0, 0}, {100, 100});
  vec2 c = toScreen(*ui.canvas, {0, 0});
  EXPECT_EQ(h.engine.uiRaycast(c), &front);
  front.setActive(false);
  EXPECT_EQ(h.engine.uiRaycast(c), &back);
  front.setActive(true);
  front.setLocalScale({0, 1, 1});
  EXPECT_EQ(h.engine.uiRaycast(c), &back);
  front.setLocalScale(vec3(1));
  front.getComponent<UIImage>()->raycastTarget = false;
  EXPECT_EQ(h.engine.uiRaycast(c), &back);
  // Text receives pointer events only when asked to.
  auto& label = h.engine.createObject("label", ui.canvasObj);
  label.addComponent<UIRect>().size = {50, 50};
  auto& text = label.addComponent<UIText>();
  EXPECT_EQ(h.engine.uiRaycast(c), &back);
  text.raycastTarget = true;
  EXPECT_EQ(h.engine.uiRaycast(c), &label);
  // A hidden canvas hides everything.
  ui.canvasObj->setActive(false);
  EXPECT_EQ(h.engine.uiRaycast(c), nullptr);
  EXPECT_FALSE(h.engine.pointerOverUI());
}

TEST(UI, TopmostIsTheLastDrawnAndCanvasesBySortOrder) {
  EngineHarness h;
  auto high = makeCanvas(h.engine, 5, "high");
  auto low = makeCanvas(h.engine, 0, "low");
  auto& a = makeImage(h.engine, *low.canvasObj, "a", {0, 0}, {200, 200});
  auto& child = makeImage(h.engine, a, "aChild", {0, 0}, {50, 50});
  auto& b = makeImage(h.engine, *low.canvasObj, "b", {0, 0}, {100, 100});
  vec2 c = toScreen(*low.canvas, {0, 0});
  EXPECT_EQ(h.engine.uiRaycast(c), &b);  // drawn after a and a's child
  b.setActive(false);
  EXPECT_EQ(h.engine.uiRaycast(c), &child);
  auto& top = makeImage(h.engine, *high.canvasObj, "top", {0, 0}, {10, 10});
  EXPECT_EQ(h.engine.uiRaycast(c), &top);  // the higher sort order wins though made first
}

TEST(UI, ButtonClickAndPointerEvents) {
  EngineHarness h;
  std::vector<std::string> log;
  auto ui = makeCanvas(h.engine);
  auto& obj = makeImage(h.engine, *ui.canvasObj, "ok", {-300, 0}, {100, 80});
  auto& button = obj.addComponent<UIButton>();
  button.binding = "buttonOk";
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  addRecorder(obj, log, "ok");
  h.runFrames(1);
  log.clear();
  vec2 p = toScreen(*ui.canvas, {-300, 0});
  h.touchDown(p);
  h.runFrames(1);
  EXPECT_TRUE(button.pressed);
  EXPECT_EQ(log, (std::vector<std::string>{"ok:down", "ok:update"}));
  h.touchUp(p);
  h.runFrames(1);
  EXPECT_FALSE(button.pressed);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(countOf(log, "ok:up"), 1);
  // Released elsewhere: pointerUp but no click.
  h.drag(p, toScreen(*ui.canvas, {300, 0}), 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(countOf(log, "ok:up"), 2);
  // Not interactable: no click.
  button.interactable = false;
  h.tap(p);
  EXPECT_EQ(clicks, 1);
  button.interactable = true;
  // The harness presses it by binding.
  EXPECT_TRUE(h.pressButton("buttonOk"));
  EXPECT_EQ(clicks, 2);
}

TEST(UI, AButtonsChildImageTakesThePressForTheButton) {
  EngineHarness h;
  auto ui = makeCanvas(h.engine);
  auto& obj = makeImage(h.engine, *ui.canvasObj, "btn", {0, 0}, {200, 100});
  auto& button = obj.addComponent<UIButton>();
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  button.binding = "b";
  auto& icon = makeImage(h.engine, obj, "icon", {0, 0}, {50, 50});
  vec2 p = toScreen(*ui.canvas, {0, 0});
  EXPECT_EQ(h.engine.uiRaycast(p), &icon);
  EXPECT_EQ(h.engine.uiPressTarget(&icon), &obj);
  h.tap(p);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(h.pressButton("b"));
  EXPECT_EQ(clicks, 2);
}

TEST(UI, UIEventsComeBeforeColliderClicksInTheFrame) {
  EngineHarness h;
  std::vector<std::string> log;
  auto& camObj = h.engine.createObject("cam");
  camObj.setPosition({0, 0, -10});
  camObj.addComponent<Camera>();
  auto& box = h.engine.createObject("box");
  box.addComponent<BoxCollider>().size = vec3(20);
  auto& r = addRecorder(box, log, "box");
  auto ui = makeCanvas(h.engine);
  auto& obj = makeImage(h.engine, *ui.canvasObj, "ok", {0, 0}, {100, 100});
  obj.addComponent<UIButton>().onClick = [&] {
    log.push_back(std::string("button, over UI: ") + (h.engine.pointerOverUI() ? "yes" : "no"));
  };
  r.onClicked = [&] { log.push_back(std::string("over UI: ") + (h.engine.pointerOverUI() ? "yes" : "no")); };
  h.runFrames(1);
  log.clear();
  h.tap(toScreen(*ui.canvas, {0, 0}));
  // The engine clicks colliders under UI too; the game's handlers ask pointerOverUI.
  EXPECT_EQ(log, (std::vector<std::string>{"box:update", "button, over UI: yes", "box:clicked",
                                           "over UI: yes", "box:update"}));
}

TEST(Harness, PressButtonFailsWhenMissingOrCovered) {
  EngineHarness h;
  auto ui = makeCanvas(h.engine);
  auto& obj = makeImage(h.engine, *ui.canvasObj, "btn", {0, 0}, {100, 100});
  obj.addComponent<UIButton>().binding = "covered";
  makeImage(h.engine, *ui.canvasObj, "cover", {0, 0}, {300, 300});
  EXPECT_NONFATAL_FAILURE(h.pressButton("covered"), "would hit \"cover\"");
  EXPECT_NONFATAL_FAILURE(h.pressButton("nothing"), "no shown button");
  obj.setActive(false);
  EXPECT_NONFATAL_FAILURE(h.pressButton("covered"), "no shown button");
}

TEST(UI, TextShowsTheLocalisedKey) {
  EngineHarness h;
  h.platform.localization.addLocale({"en", "English"}, {{"hello", "Hello"}});
  h.platform.localization.addLocale({"es", "Español"}, {{"hello", "Hola"}});
  auto& o = h.engine.createObject("t");
  auto& t = o.addComponent<UIText>();
  t.text = "literal";
  EXPECT_EQ(t.displayed(), "literal");
  t.key = "hello";
  EXPECT_EQ(t.displayed(), "hello");  // no locale selected: the key
  h.platform.localization.selectLocale(1);
  EXPECT_EQ(t.displayed(), "Hola");
  EXPECT_EQ(h.platform.localization.selectedLocale(), 1);
  h.platform.localization.selectLocale(9);  // out of range: unchanged
  EXPECT_EQ(h.platform.localization.selectedLocale(), 1);
  t.key = "missing";
  EXPECT_EQ(t.displayed(), "missing");
}

TEST(UI, TheCanvasObjectItselfAndNestedCanvases) {
  EngineHarness h;
  auto ui = makeCanvas(h.engine);
  auto& bg = ui.canvasObj->addComponent<UIRect>();
  bg.size = ui.canvas->size();
  ui.canvasObj->addComponent<UIImage>();
  vec2 corner = toScreen(*ui.canvas, {-900, -500});
  EXPECT_EQ(h.engine.uiRaycast(corner), ui.canvasObj);  // a full-screen backdrop
  // A canvas inside a canvas is drawn with its parent, once.
  auto& inner = h.engine.createObject("inner", ui.canvasObj);
  inner.addComponent<Canvas>().sortOrder = -10;
  auto& img = makeImage(h.engine, inner, "img", {0, 0}, {100, 100});
  auto& later = makeImage(h.engine, *ui.canvasObj, "later", {0, 0}, {50, 50});
  vec2 c = toScreen(*ui.canvas, {0, 0});
  EXPECT_EQ(h.engine.uiRaycast(c), &later);
  later.setActive(false);
  EXPECT_EQ(h.engine.uiRaycast(c), &img);
}

TEST(UI, EqualSortOrdersDrawInTheOrderOfTheirRoots) {
  EngineHarness h;
  auto first = makeCanvas(h.engine, 0, "first");
  auto second = makeCanvas(h.engine, 0, "second");
  makeImage(h.engine, *second.canvasObj, "b", {0, 0}, {100, 100});
  auto& a = makeImage(h.engine, *first.canvasObj, "a", {0, 0}, {100, 100});
  vec2 c = toScreen(*first.canvas, {0, 0});
  EXPECT_EQ(h.engine.uiRaycast(c)->name(), "b");
  second.canvasObj->setParent(nullptr);  // already a root: no change
  // Move the first canvas to the end of the roots.
  auto& holder = h.engine.createObject("holder");
  first.canvasObj->setParent(&holder);
  first.canvasObj->setParent(nullptr);
  EXPECT_EQ(h.engine.uiRaycast(c), &a);
  holder.destroy();
}

TEST(UI, RotatedElementsUseTheirBoundingBox) {
  EngineHarness h;
  auto ui = makeCanvas(h.engine);
  auto& bar = makeImage(h.engine, *ui.canvasObj, "bar", {0, 0}, {400, 20});
  vec2 above = toScreen(*ui.canvas, {0, 150});
  EXPECT_EQ(h.engine.uiRaycast(above), nullptr);
  bar.setLocalRotation(glm::angleAxis(glm::radians(90.0f), vec3(0, 0, 1)));
  EXPECT_EQ(h.engine.uiRaycast(above), &bar);
}
