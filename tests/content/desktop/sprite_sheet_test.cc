// Every sprite of the interface on one sheet, drawn by the renderer the way the
// palettes show them: palette images baked from the models, icons and flags.
#include <gtest/gtest.h>

#include <string>

#include "content/sprites.hpp"
#include "render/gl_fixture.hpp"
#include "support/engine_harness.hpp"

namespace qh::test {
namespace {

std::vector<SpriteRef> everySprite() {
  const auto& s = content::sprites();
  std::vector<SpriteRef> all;
  for (const auto* f : {&s.walls, &s.windows, &s.roofs, &s.ornaments, &s.colors, &s.colorsR,
                        &s.specials1, &s.specials2, &s.flags})
    all.insert(all.end(), f->begin(), f->end());
  for (const auto& one : {s.roof0, s.soundOn, s.soundOff, s.shopOn, s.shopOff, s.locked, s.select,
                          s.erase, s.gold, s.crown, s.diamond, s.shop, s.menu, s.rotate, s.direction,
                          s.pointer, s.coin, s.chest, s.star, s.panel, s.close, s.more})
    all.push_back(one);
  return all;
}

TEST(SpriteSheet, EverySpriteDrawsSomething) {
  QH_REQUIRE_GL();
  EngineHarness h(1280, 800);
  Engine& e = h.engine;
  auto& canvasObj = e.createObject("Canvas");
  auto& canvas = canvasObj.addComponent<Canvas>();
  canvas.referenceResolution = {1280, 800};
  canvasObj.addComponent<UIRect>().size = {1280, 800};
  auto all = everySprite();
  const int cols = 14;
  const float cell = 88;
  std::vector<vec2> centres;
  for (size_t i = 0; i < all.size(); ++i) {
    auto& o = e.createObject(all[i]->name, &canvasObj);
    int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
    vec2 at(-640 + cell * (static_cast<float>(c) + 0.5f), 400 - cell * (static_cast<float>(r) + 0.5f));
    o.setLocalPosition({at, 0});
    o.addComponent<UIRect>().size = {80, 80};
    o.addComponent<UIImage>().sprite = all[i];
    centres.push_back(at + vec2(640, 400));
  }
  auto cam = &e.createObject("Camera").addComponent<Camera>();
  cam->background = Color{0.1f, 0.1f, 0.1f, 1};
  e.setMainCamera(cam);
  h.runFrames(1);
  Picture pic = renderPicture(e);
  // A second frame shows what the first one baked.
  pic = renderPicture(e);
  ASSERT_FALSE(pic.rgba.empty());
  std::string err;
  EXPECT_TRUE(render::writePng(std::string(QH_BINARY_DIR) + "/content_sprites.png", pic.width,
                               pic.height, pic.rgba, &err))
      << err;
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(all[i]->texture) << all[i]->name << " has no picture after being shown";
    // Something other than the dark background inside the sprite's square.
    vec2 c = centres[i];
    double painted = pic.fraction(static_cast<int>(c.x) - 36, static_cast<int>(c.y) - 36,
                                  static_cast<int>(c.x) + 36, static_cast<int>(c.y) + 36,
                                  [](Rgb p) { return p.r + p.g + p.b > 90; });
    EXPECT_GT(painted, 0.08) << all[i]->name << " shows almost nothing";
  }
}

}  // namespace
}  // namespace qh::test
