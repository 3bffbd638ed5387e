// The interface pass: images where their rects are, labels in every language.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>

#include "content/models.hpp"
#include "render/gl_fixture.hpp"
#include "render/rain.hpp"
#include "render/text.hpp"
#include "support/engine_harness.hpp"

namespace qh::test {
namespace {

// The engine owns the new object and the caller only borrows the reference, so it is good for as
// long as the harness's engine keeps the object.
GameObject& canvas(Engine& e) {
  auto& o = e.createObject("Canvas");
  o.addComponent<Canvas>();
  return o;
}

// Size and position are in canvas units, not pixels: on the 640 x 360 screens below three units
// make one pixel, on 320 x 180 six do. With no sprite set the image is a plain rect of colour `c`,
// which is what the pixel checks look for.
GameObject& image(Engine& e, GameObject& parent, vec2 size, vec2 anchor, vec3 pos, Color c) {
  auto& o = e.createObject("Image", &parent);
  auto& r = o.addComponent<UIRect>();
  r.size = size;
  r.anchor = anchor;
  o.setLocalPosition(pos);
  o.addComponent<UIImage>().color = c;
  return o;
}

// Thresholds instead of an exact match let small rounding differences pass, while a half-blended
// edge pixel, green near 128, does not count.
bool green(Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; }

// One screen size and one state of the parent panel. `drawn` is the expected outcome, false when
// the panel is hidden or scaled to nothing.
struct BarCase {
  const char* name;
  int width, height;
  vec3 scale;
  bool parentShown;
  bool drawn;
};

class ToolBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(ToolBar, IsDrawnWhereItsRectIs) {
  QH_REQUIRE_GL();
  const BarCase& c = GetParam();
  EngineHarness h(c.width, c.height);
  auto& cv = canvas(h.engine);
  auto& panel = h.engine.createObject("Panel", &cv);
  panel.addComponent<UIRect>().size = {1920, 1080};
  // The scale reaches the bar through its parent. A scale of {1, 1, 0} leaves a matrix with no
  // inverse, yet the bar still has to show, since a flat interface needs no depth.
  panel.setLocalScale(c.scale);
  panel.setActive(c.parentShown);
  // A bar along the bottom edge, as the tool bar sits.
  auto& bar = image(h.engine, panel, {900, 140}, {0.5f, 0.0f}, {0, 90, 0}, {0, 1, 0, 1});
  h.runFrames(1);
  Picture pic = renderPicture(h.engine);
  if (!c.drawn) {
    // The whole picture is searched, so nothing else in it, background included, may be pure
    // green.
    EXPECT_EQ(pic.fraction(0, 0, pic.width, pic.height, green), 0.0);
    return;
  }
  // The rect holds its low corner in x, y and its high corner in z, w, in the same pixel
  // coordinates that the picture is read with.
  vec4 r = bar.getComponent<UIRect>()->screenRect();
  // Low edges round up and high edges round down, so pixels the bar covers only in part fall
  // outside the range. At 640 x 360 the 900-unit bar is 300 pixels wide and runs from x 170 to
  // 470.
  int x0 = static_cast<int>(std::ceil(r.x)), y0 = static_cast<int>(std::ceil(r.y));
  int x1 = static_cast<int>(std::floor(r.z)), y1 = static_cast<int>(std::floor(r.w));
  // A rect that collapsed would leave no inside to measure, so the test stops here before the
  // fractions lose their meaning.
  ASSERT_GT(x1 - x0, 10);
  ASSERT_GT(y1 - y0, 10);
  // One pixel more is left out on each side. On the desktop case some 13,000 pixels remain, so
  // 0.999 forgives about a dozen of them.
  EXPECT_GT(pic.fraction(x0 + 1, y0 + 1, x1 - 1, y1 - 1, green), 0.999);
  // Just outside on every side: nothing of the bar.
  auto none = [&](int ax, int ay, int bx, int by) {
    // Clamped to the picture, because a strip beside a bar near the screen's edge would otherwise
    // reach past it.
    return pic.fraction(std::max(ax, 0), std::max(ay, 0), std::min(bx, pic.width), std::min(by, pic.height), green);
  };
  // Upper bounds are exclusive, so each strip is three pixels thick and leaves a gap beside the
  // rect. If the right edge is at 470.4, pixel 470 is partly covered and the strip starts at 471.
  EXPECT_EQ(none(x0 - 4, y0, x0 - 1, y1), 0.0);
  EXPECT_EQ(none(x1 + 1, y0, x1 + 4, y1), 0.0);
  EXPECT_EQ(none(x0, y1 + 1, x1, y1 + 4), 0.0);
  EXPECT_EQ(none(x0, y0 - 4, x1, y0 - 1), 0.0);
}

// Case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    , ToolBar,
    ::testing::Values(BarCase{"desktop", 640, 360, {1, 1, 1}, true, true},
                      BarCase{"wide", 800, 360, {1, 1, 1}, true, true},
                      BarCase{"phonePortrait", 360, 640, {1, 1, 1}, true, true},
                      BarCase{"panelScaleFlat", 640, 360, {1, 1, 0}, true, true},
                      BarCase{"panelScaledToNothing", 640, 360, {0, 0, 0}, true, false},
                      BarCase{"parentHidden", 640, 360, {1, 1, 1}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// At six units a pixel the green square spans about x 127 to 193 around the middle, over a larger
// red one. The blue child sits 50 pixels right of the middle, about 202 to 218, so green cannot
// cover it and it is judged against its red parent alone.
TEST(UiPicture, LaterCanvasesAndChildrenDrawOnTop) {
  QH_REQUIRE_GL();
  EngineHarness h(320, 180);
  auto& back = canvas(h.engine);
  auto& front = canvas(h.engine);
  front.getComponent<Canvas>()->sortOrder = 5;
  back.getComponent<Canvas>()->sortOrder = 0;
  // The front canvas was made first of the two it covers... order comes from sortOrder.
  image(h.engine, front, {400, 400}, {0.5f, 0.5f}, {0, 0, 0}, {0, 1, 0, 1});
  auto& under = image(h.engine, back, {800, 800}, {0.5f, 0.5f}, {0, 0, 0}, {1, 0, 0, 1});
  image(h.engine, under, {100, 100}, {0.5f, 0.5f}, {300, 0, 0}, {0, 0, 1, 1});
  Picture pic = renderPicture(h.engine);
  EXPECT_TRUE(green(pic.at(160, 90)));
  // Blue is the only child of the red image. Its rect is asked for instead of worked out, and its
  // middle is sampled.
  vec4 blue = under.children()[0]->getComponent<UIRect>()->screenRect();
  Rgb b = pic.at(vec2(0.5f * (blue.x + blue.z), 0.5f * (blue.y + blue.w)));
  EXPECT_GT(b.b, 200);
  EXPECT_LT(b.r, 60);
}

// 16 x 16 texels: 4-texel red corners, blue edges, a green middle.
SpriteRef slicedSprite() {
  auto tex = std::make_shared<Texture>();
  tex->width = tex->height = 16;
  tex->rgba.resize(16 * 16 * 4);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Both flags set means a corner, exactly one an edge, none the middle: texel (2, 8) has only
      // edgeX and turns blue. The pattern is the same upside down, so the row order of the texture
      // does not matter to the tests.
      const bool edgeX = x < 4 || x >= 12, edgeY = y < 4 || y >= 12;
      uint8_t* p = &tex->rgba[static_cast<size_t>(y * 16 + x) * 4];
      p[0] = edgeX && edgeY ? 255 : 0;
      p[1] = !edgeX && !edgeY ? 255 : 0;
      p[2] = edgeX != edgeY ? 255 : 0;
      p[3] = 255;
    }
  auto s = std::make_shared<Sprite>();
  s->texture = tex;
  // The border is counted in texels, four on each side, matching the red corners painted above.
  s->border = vec4(4.0f);
  // Canvas units for each border texel: 4 texels times 15 gives the 60.
  s->borderUnits = 15.0f;  // 60 canvas units: 20 pixels on a 640 x 360 screen
  return s;
}

bool red(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool blue(Rgb c) { return c.b > 200 && c.r < 60 && c.g < 60; }

TEST(UiPicture, ASlicedImageKeepsItsCornersAsItStretches) {
  QH_REQUIRE_GL();
  EngineHarness h(640, 360);
  auto& cv = canvas(h.engine);
  // White, so that the sprite's own colours reach the picture unchanged for the red, blue and
  // green checks.
  auto& wide = image(h.engine, cv, {1200, 600}, {0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1, 1});
  wide.getComponent<UIImage>()->sprite = slicedSprite();
  Picture pic = renderPicture(h.engine);
  const vec4 r = wide.getComponent<UIRect>()->screenRect();
  // Corners stay 20 pixels; stretched whole they would be 100 wide.
  EXPECT_TRUE(red(pic.at(vec2(r.x + 8, r.y + 8))));
  EXPECT_TRUE(red(pic.at(vec2(r.z - 8, r.w - 8))));
  // These off-corner points tell slicing from plain stretching. The image is 400 x 200 pixels, so
  // a stretched corner would be 100 x 50 and all three points, 40 pixels along one or both axes,
  // would come out red.
  EXPECT_TRUE(blue(pic.at(vec2(r.x + 40, r.y + 8))));
  EXPECT_TRUE(blue(pic.at(vec2(r.x + 8, r.y + 40))));
  EXPECT_TRUE(green(pic.at(vec2(r.x + 40, r.y + 40))));
  EXPECT_TRUE(green(pic.at(vec2(0.5f * (r.x + r.z), 0.5f * (r.y + r.w)))));
}

// Two 20-pixel corners need 40 pixels and the rect has 10, so the corners must shrink to share it
// instead of keeping their size.
TEST(UiPicture, ASlicedImageSmallerThanItsCornersStaysInsideItsRect) {
  QH_REQUIRE_GL();
  EngineHarness h(640, 360);
  auto& cv = canvas(h.engine);
  // 30 x 30 units (10 pixels), as a panel is while it scales in.
  auto& small = image(h.engine, cv, {30, 30}, {0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1, 1});
  small.getComponent<UIImage>()->sprite = slicedSprite();
  Picture pic = renderPicture(h.engine);
  const vec4 r = small.getComponent<UIRect>()->screenRect();
  auto any = [](Rgb c) { return red(c) || blue(c) || green(c); };
  // Rounded outward, the opposite of the tool bar test: here the outside has to be clear, so
  // partly covered edge pixels are counted as inside.
  const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  const int x1 = static_cast<int>(std::ceil(r.z)), y1 = static_cast<int>(std::ceil(r.w));
  EXPECT_GT(pic.fraction(x0 + 1, y0 + 1, x1 - 1, y1 - 1, red), 0.5) << "the corners share the rect";
  // These four bands together cover all of the picture outside the rounded rect, so a corner that
  // keeps its full size is caught whichever way it spills.
  EXPECT_EQ(pic.fraction(0, 0, pic.width, y0, any), 0.0);
  EXPECT_EQ(pic.fraction(0, y1, pic.width, pic.height, any), 0.0);
  EXPECT_EQ(pic.fraction(0, 0, x0, pic.height, any), 0.0);
  EXPECT_EQ(pic.fraction(x1, 0, pic.width, pic.height, any), 0.0);
}

struct LabelCase {
  const char* language;
  const char* text;
};

// The language also serves as the test name, so it must be unique and plain letters. Some texts
// carry extra letters at the end, such as those with cedilla, tilde or dotted capital I, to bring
// in more of that language's special glyphs.
const LabelCase kLabels[] = {
    {"Chinese", "收集金币"},       {"English", "Collect gold"},  {"French", "Récupérer l'or"},
    {"German", "Gold einsammeln"}, {"Japanese", "ゴールドを集める"}, {"Korean", "골드 모으기"},
    {"Portuguese", "Coletar ouro ção"}, {"Russian", "Собрать золото"}, {"Spanish", "Recoger oro ñ"},
    {"Turkish", "Altın topla ğşİı"},
};

class Label : public ::testing::TestWithParam<LabelCase> {};

// Needs only the fonts, no GL, so it runs where the drawing test below is skipped.
TEST_P(Label, HasEveryGlyph) {
  render::FontSet fonts;
  std::string err;
  ASSERT_TRUE(fonts.load(render::defaultFontPaths(), &err)) << err;
  render::TextLayout lay = fonts.layout(GetParam().text, 32, {0, 0, 2000, 100}, TextAlign::Center);
  EXPECT_EQ(lay.missing, 0);
  size_t visible = 0;
  // Counts code points, not bytes, and leaves out spaces because the layout makes no quad for
  // them: "Gold einsammeln" has 15 characters and must give 14 quads.
  for (char32_t cp : render::decodeUtf8(GetParam().text)) visible += cp != ' ';
  EXPECT_EQ(lay.quads.size(), visible);
}

TEST_P(Label, DrawsGlyphPixelsInsideItsRect) {
  QH_REQUIRE_GL();
  EngineHarness h(640, 360);
  auto& cv = canvas(h.engine);
  // At 640 x 360 this black image is 1333 x 360 pixels, covering the whole screen, so any bright
  // pixel comes from the text.
  auto& back = image(h.engine, cv, {4000, 1080}, {0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0, 1});
  auto& label = h.engine.createObject("Label", &back);
  label.addComponent<UIRect>().size = {1400, 300};
  auto& t = label.addComponent<UIText>();
  t.text = GetParam().text;
  t.fontSize = 100;
  Picture pic = renderPicture(h.engine);
  vec4 r = label.getComponent<UIRect>()->screenRect();
  auto lit = [](Rgb c) { return c.r > 128 && c.g > 128 && c.b > 128; };
  double inside = pic.fraction(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.z),
                               static_cast<int>(r.w), lit);
  // The lower bound fails when no text is drawn, the upper one when glyphs come out as filled
  // blocks instead of strokes.
  EXPECT_GT(inside, 0.01);
  EXPECT_LT(inside, 0.6);
  // Nothing of the text spills out of its rect.
  EXPECT_EQ(pic.fraction(0, 0, pic.width, static_cast<int>(r.y) - 1, lit), 0.0);
  EXPECT_EQ(pic.fraction(0, static_cast<int>(r.w) + 1, pic.width, pic.height, lit), 0.0);
}

INSTANTIATE_TEST_SUITE_P(, Label, ::testing::ValuesIn(kLabels),
                         [](const auto& info) { return std::string(info.param.language); });

TEST(TextLayout, AlignsAndWrapsInsideTheBox) {
  render::FontSet fonts;
  std::string err;
  ASSERT_TRUE(fonts.load(render::defaultFontPaths(), &err)) << err;
  const vec4 box{100, 100, 400, 300};
  for (TextAlign a : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
    auto lay = fonts.layout("Gold", 30, box, a);
    ASSERT_FALSE(lay.quads.empty());
    float lo = lay.quads.front().x0, hi = lay.quads.back().x1;
    // Despite its name this is the distance from where the line should sit, so it should be zero.
    // For centred text running from 220 to 280 it is 0.5 * 500 - 250 = 0. The 4 pixels of slack
    // allow for the blank margin at a glyph's sides.
    float expected = a == TextAlign::Left ? lo - box.x : a == TextAlign::Right ? hi - box.z : 0.5f * (lo + hi) - 250;
    EXPECT_NEAR(expected, 0.0f, 4.0f);
  }
  // The first text can break at its spaces; the second has none, so it must break between
  // characters to stay in the box.
  for (const char* s : {"many words that cannot fit on one short line at all", "收集金币收集金币收集金币收集金币收集金币"}) {
    auto lay = fonts.layout(s, 30, box, TextAlign::Left);
    float minY = 1e9f, maxY = -1e9f;
    for (const auto& q : lay.quads) {
      EXPECT_GE(q.x0, box.x - 2) << s;
      EXPECT_LE(q.x1, box.z + 2) << s;
      minY = std::min(minY, q.y0);
      maxY = std::max(maxY, q.y1);
    }
    // The box is 300 pixels wide, and ink spread over more than 40 pixels is taller than a single
    // line at size 30.
    EXPECT_GT(maxY - minY, 40) << "wrapped onto several lines: " << s;
  }
}

// Words too big for their box: first smaller down to the floor on one line, then
// wrapped, then the shorter words; past all that, the floor, wrapped.
TEST(TextLayout, FitShrinksThenWrapsThenShortens) {
  render::FontSet fonts;
  std::string err;
  ASSERT_TRUE(fonts.load(render::defaultFontPaths(), &err)) << err;
  // Each row goes one stage further than the last: it fits at 40, fits smaller, fits on two lines,
  // fits only with the shorter words, and finally fits in no way. In the fourth row two lines at
  // the floor of 30 are too tall for a 50-pixel box, so "Tauschen" takes over.
  const struct {
    const char* words;
    const char* shorter;
    vec4 box;
    float floor;
    bool shrinks, wraps, shortened, fits;
  } kCases[] = {
      {"Gold", "", {0, 0, 400, 60}, 20, false, false, false, true},
      {"Trade your town", "", {0, 0, 230, 60}, 20, true, false, false, true},
      {"Trade your town", "", {0, 0, 150, 100}, 30, true, true, false, true},
      {"Stadt eintauschen", "Tauschen", {0, 0, 150, 50}, 30, true, false, true, true},
      {"Stadt eintauschen", "", {0, 0, 100, 50}, 30, false, true, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.words);
    const auto f = fonts.fit(c.words, c.shorter, 40, c.floor, c.box, TextAlign::Center);
    // The bounds start inside out, so the first quad replaces them whatever its position.
    vec4 ink(1e9f, 1e9f, -1e9f, -1e9f);
    // The highest and lowest glyph bottoms. On one line they differ only by how far letters such
    // as "y" hang below the baseline.
    float top = -1e9f, bottom = 1e9f;
    for (const auto& q : f.layout.quads) {
      ink = vec4(glm::min(vec2(ink), vec2(q.x0, q.y0)), glm::max(vec2(ink.z, ink.w), vec2(q.x1, q.y1)));
      top = std::max(top, q.y0);
      bottom = std::min(bottom, q.y0);
    }
    EXPECT_EQ(f.fits, c.fits);
    EXPECT_EQ(f.shortened, c.shortened);
    // The last row has `shrinks` false, but words that fit nowhere end at the floor, which is also
    // below 40, hence the second condition.
    EXPECT_EQ(f.pixelSize < 40.0f, c.shrinks || !c.fits) << f.pixelSize;
    EXPECT_GE(f.pixelSize, c.floor);
    // Two lines: glyph bottoms on two baselines a line apart.
    EXPECT_EQ(top - bottom > f.pixelSize * 0.8f, c.wraps) << top - bottom;
    // Words that do not fit may run over the box, so only the fitting cases are held to it, with
    // one pixel of slack.
    if (c.fits) {
      EXPECT_TRUE(ink.x >= c.box.x - 1 && ink.z <= c.box.z + 1 && ink.y >= c.box.y - 1 && ink.w <= c.box.w + 1);
    }
  }
}

// Rain: none when dry, more streaks the harder it rains, each the same at the same
// moment and lower down a moment later, all slanting the same way.
TEST(RainStreaks, FallAsHardAsItRains) {
  std::vector<render::RainStreak> dry, light, hard, hardAgain, later;
  render::rainStreaks(0.0f, 3.0, 1280, 720, dry);
  render::rainStreaks(0.3f, 3.0, 1280, 720, light);
  render::rainStreaks(1.0f, 3.0, 1280, 720, hard);
  render::rainStreaks(1.0f, 3.0, 1280, 720, hardAgain);
  render::rainStreaks(1.0f, 3.05, 1280, 720, later);
  EXPECT_TRUE(dry.empty());
  EXPECT_GT(light.size(), 10u);
  EXPECT_GT(hard.size(), light.size() * 2);
  // The loop below indexes both lists with one counter, so their lengths must agree first; time
  // alone must not change the number of streaks.
  ASSERT_EQ(hard.size(), later.size());
  int fell = 0, onScreen = 0;
  for (size_t i = 0; i < hard.size(); ++i) {
    EXPECT_EQ(hard[i].corner[0], hardAgain[i].corner[0]);
    EXPECT_GT(hard[i].alpha, 0.0f);
    EXPECT_LT(hard[i].alpha, 0.5f) << "the town shows through";
    // Corner 0 lies at the head and corner 3 at the tail. Y grows upward here, so a falling streak
    // has its tail at the larger y, and a later head at a smaller one.
    const vec2 head = hard[i].corner[0], tail = hard[i].corner[3];
    EXPECT_GT(tail.y, head.y) << "the tail trails above the head";
    fell += later[i].corner[0].y < head.y;
    onScreen += head.x >= 0 && head.x <= 1280 && head.y >= 0 && head.y <= 720;
  }
  // One in ten may fail to be lower after 0.05 seconds, which leaves room for streaks that begin
  // again at the top.
  EXPECT_GT(fell, static_cast<int>(hard.size()) * 9 / 10);
  EXPECT_GT(onScreen, static_cast<int>(hard.size()) / 2);
}

TEST(TextLayout, BadUtf8ShowsAReplacementNotACrash) {
  // C3 opens a two-byte character that FF, never valid in UTF-8, cannot finish; E4 B8 is a
  // three-byte character cut off by the end of the text. The "b" starts a literal of its own
  // because "\xFFb" would be read as one longer hex escape.
  auto cps = render::decodeUtf8(std::string("a\xC3") + "\xFF" + "b\xE4\xB8");
  // One replacement per byte that is not part of a whole character.
  const std::vector<char32_t> want = {U'a', 0xFFFD, 0xFFFD, U'b', 0xFFFD, 0xFFFD};
  EXPECT_EQ(cps, want);
}

// After a failed load the font set must still be usable: laying out text gives no quads instead of
// failing.
TEST(TextLayout, NoFontsIsAClearError) {
  render::FontSet fonts;
  std::string err;
  EXPECT_FALSE(fonts.load({"/nonexistent/font.ttf"}, &err));
  EXPECT_NE(err.find("font"), std::string::npos);
  EXPECT_TRUE(fonts.layout("x", 20, {0, 0, 10, 10}, TextAlign::Center).quads.empty());
}

TEST(ModelSprite, IsDrawnOnceIntoATextureTheInterfaceShows) {
  QH_REQUIRE_GL();
  EngineHarness h(320, 180);
  // This local hides the `red` pixel test above, which is why the colours below are checked
  // channel by channel.
  auto red = std::make_shared<Material>();
  red->color = Color{1, 0, 0, 1};
  // The scene has no light, so an unlit material is what makes the red come out at full strength.
  red->shader = ShaderKind::Unlit;
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "wall0";
  sprite->model = makePrefab("model", [](GameObject& root) {
    content::addBox(root, "wall", {0, 0, 0}, {1, 1, 0.1f}, content::materials().colors[0]);
  });
  // Takes the place of the paint the prefab gave its box, so a red picture also shows that the
  // override was used.
  sprite->modelMaterial = red;
  auto& cv = canvas(h.engine);
  auto& img = image(h.engine, cv, {300, 300}, {0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1, 1});
  img.getComponent<UIImage>()->sprite = sprite;
  // Taken before the first picture, so a model copy left in the engine after drawing the sprite
  // would show up in the later count.
  size_t before = h.engine.objectCount();
  Picture pic = renderPicture(h.engine);
  ASSERT_TRUE(sprite->texture);
  // Drawn on the GPU and shown from there: nothing read back.
  EXPECT_GT(sprite->texture->width, 0);
  EXPECT_TRUE(sprite->texture->rgba.empty());
  // The model in the middle, the image's corners clear: what is under it shows.
  Rgb seen = pic.at(160, 90);
  // The expected red comes from the material set on the sprite.
  EXPECT_GT(seen.r, 200);
  EXPECT_LT(seen.g, 60);
  const Rgb under = pic.at(5, 5);
  // 300 units on a 180-pixel screen are 50 pixels, so half is 25, less 2 to stay within the edge:
  // 23. The probes at (137, 67) and (183, 113) lie inside the image but off the model, where the
  // sprite's texture must be transparent.
  const int half = static_cast<int>(300.0f * static_cast<float>(pic.height) / 1080.0f / 2.0f) - 2;
  for (auto [x, y] : {std::pair{160 - half, 90 - half}, {160 + half, 90 + half}}) {
    const Rgb corner = pic.at(x, y);
    EXPECT_EQ(corner.r, under.r) << x << "," << y;
    EXPECT_EQ(corner.g, under.g) << x << "," << y;
    EXPECT_EQ(corner.b, under.b) << x << "," << y;
  }
  // Once only: the same texture next frame, and the model copy is gone.
  const Texture* first = sprite->texture.get();
  h.runFrames(1);
  renderPicture(h.engine);
  // Compares addresses: drawing the model again would have put a new texture in the sprite.
  EXPECT_EQ(sprite->texture.get(), first);
  EXPECT_EQ(h.engine.objectCount(), before);
  // A renderer made anew (the display given back) draws it again.
  {
    // Lives only in this block and draws into its own target, so nothing it holds is around for
    // the last check.
    render::Renderer fresh;
    std::string err;
    ASSERT_TRUE(fresh.init(&err)) << err;
    render::RenderTarget target;
    ASSERT_TRUE(target.create(pic.width, pic.height, &err)) << err;
    fresh.render(h.engine, target.framebuffer(), pic.width, pic.height);
    const std::vector<uint8_t> again = fresh.readPixels(target.framebuffer(), pic.width, pic.height);
    // Four bytes a pixel, row by row: (90 * 320 + 160) * 4 = 115840 is the red byte of the middle
    // pixel. Row 90 of 180 is the middle whether rows are counted from the top or the bottom.
    const uint8_t* mid = &again[(static_cast<size_t>(90) * pic.width + 160) * 4];
    EXPECT_GT(mid[0], 200);
    EXPECT_LT(mid[1], 60);
    // The new renderer put its own texture into the shared sprite instead of using the one made by
    // the other renderer.
    EXPECT_NE(sprite->texture.get(), first);
  }
  // and the first one still shows its own.
  seen = renderPicture(h.engine).at(160, 90);
  EXPECT_GT(seen.r, 200);
  EXPECT_LT(seen.g, 60);
}

TEST(Png, IsWrittenTopRowFirst) {
  // Bottom row red, top row blue, as the renderer reads them.
  std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  // The process id keeps test processes running side by side from writing over each other's file.
  auto path = std::filesystem::temp_directory_path() / ("qh_png_" + std::to_string(::getpid()) + ".png");
  std::string err;
  ASSERT_TRUE(render::writePng(path.string(), 2, 2, rgba, &err)) << err;
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels gives RGBA whatever the file stores, so a row of two pixels is 8 bytes:
  // byte 2 is blue in the first row and byte 8 is red in the second.
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(data[2], 255);  // first row in the file: blue
  EXPECT_EQ(data[8], 255);  // second row: red
  stbi_image_free(data);
  std::filesystem::remove(path);
  EXPECT_FALSE(render::writePng("/nonexistent/dir/x.png", 2, 2, rgba, &err));
  // A 4 x 4 picture needs 64 bytes and only 16 are given, so the writer must refuse instead of
  // reading past the end.
  EXPECT_FALSE(render::writePng(path.string(), 4, 4, rgba, &err)) << "too few pixels for the size";
}

}  // namespace
}  // namespace qh::test

namespace qh::test {
namespace {

// Three sprites share one model, and each gets its own texture. Drawing those must neither count
// as town objects nor leave copies that later frames would draw.
TEST(ModelSprite, BakingLeavesNothingBehindInTheTown) {
  QH_REQUIRE_GL();
  EngineHarness h(320, 180);
  auto model = makePrefab("model", [](GameObject& root) {
    content::addBox(root, "wall", {0, 0, 0}, {1, 1, 0.1f}, content::materials().colors[2]);
  });
  auto& cv = h.engine.createObject("Canvas");
  cv.addComponent<Canvas>();
  std::vector<SpriteRef> sprites;
  for (int i = 0; i < 3; ++i) {
    auto s = std::make_shared<Sprite>();
    s->model = model;
    sprites.push_back(s);
    auto& o = h.engine.createObject("Image", &cv);
    o.addComponent<UIRect>().size = {100, 100};
    // Centres at -300, 0 and 300 units keep the 100-unit images apart.
    o.setLocalPosition({-300.0f + 300.0f * static_cast<float>(i), 0, 0});
    o.addComponent<UIImage>().sprite = s;
  }
  // The same mesh and paint stand once in the town.
  auto& cam = h.engine.createObject("Camera");
  cam.setLocalPosition({0, 0, -10});
  h.engine.setMainCamera(&cam.addComponent<Camera>());
  // Mesh and paint match the palette models on purpose: a leftover copy would look just like this
  // piece, and only the object count would give it away.
  content::addBox(h.engine.createObject("Town"), "wall", {0, 0, 0}, {1, 1, 0.1f}, content::materials().colors[2]);
  render::FrameStats stats;
  renderPicture(h.engine, &stats);
  for (auto& s : sprites) EXPECT_TRUE(s->texture);
  EXPECT_EQ(stats.objectsDrawn, 1) << "only the town's own piece, none of the palette models";
  // A second picture, with the textures already made, catches copies that outlive the frame in
  // which they were drawn.
  renderPicture(h.engine, &stats);
  EXPECT_EQ(stats.objectsDrawn, 1);
}

}  // namespace
}  // namespace qh::test

#include "content/strings.hpp"

namespace qh::test {
namespace {

// Checks the real translations, so a new text with a character that none of the loaded fonts has
// fails here, named by language and key.
TEST(GameTexts, EveryLanguageHasAGlyphForEveryCharacter) {
  render::FontSet fonts;
  std::string err;
  ASSERT_TRUE(fonts.load(render::defaultFontPaths(), &err)) << err;
  const auto& tables = content::languageTables();
  // With no tables the loop would check nothing and the test would pass.
  ASSERT_FALSE(tables.empty());
  for (const auto& t : tables) {
    // The language's own name shows on the language panel too.
    EXPECT_EQ(fonts.layout(t.locale.name, 32, {0, 0, 4000, 100}, TextAlign::Left).missing, 0) << t.locale.code;
    for (const auto& [key, text] : t.texts)
      EXPECT_EQ(fonts.layout(text, 32, {0, 0, 4000, 1000}, TextAlign::Left).missing, 0)
          << t.locale.code << " " << key << ": " << text;
  }
}

}  // namespace
}  // namespace qh::test
