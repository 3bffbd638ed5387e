// Offscreen pictures of small scenes: what the player sees is where things are.
#include <gtest/gtest.h>

#include <cmath>

#include "content/mesh_builder.hpp"
#include "content/models.hpp"
#include "render/gl.hpp"
#include "render/gl_fixture.hpp"
#include "support/engine_harness.hpp"

namespace qh::test {
namespace {

// An orthographic camera looking down on `target` the way the town is seen.
Camera& lookAt(Engine& e, vec3 target, float size) {
  auto& o = e.createObject("Camera");
  quat rot = yawRotation(325.0f) * glm::angleAxis(glm::radians(35.0f), vec3(1, 0, 0));
  o.setLocalRotation(rot);
  o.setLocalPosition(target - (rot * vec3(0, 0, 1)) * 12.0f);
  auto& cam = o.addComponent<Camera>();
  cam.orthographicSize = size;
  cam.background = Color{1, 0, 0, 1};  // pure red: any unpainted pixel shows
  e.setMainCamera(&cam);
  return cam;
}

Light& keyLight(Engine& e, float intensity) {
  auto& o = e.createObject("Light");
  o.setLocalRotation(yawRotation(30.0f) * glm::angleAxis(glm::radians(50.0f), vec3(1, 0, 0)));
  auto& l = o.addComponent<Light>();
  l.intensity = intensity;
  return l;
}

MaterialRef flat(Color c, ShaderKind k = ShaderKind::Lit) {
  auto m = std::make_shared<Material>();
  m->color = c;
  m->shader = k;
  return m;
}

bool reddish(Rgb c) { return c.r > 150 && c.g < 80 && c.b < 80; }

struct SeaCase {
  const char* name;
  bool fullWater;
  float renderScale;
  int width, height;
};

class SeaPicture : public ::testing::TestWithParam<SeaCase> {};

TEST_P(SeaPicture, TheSeaFillsTheBackground) {
  QH_REQUIRE_GL();
  const SeaCase& c = GetParam();
  EngineHarness h(c.width, c.height);
  lookAt(h.engine, {19.5f, 0, 19.5f}, 4.0f);
  keyLight(h.engine, 1.0f);
  content::waterVisual(h.engine.createObject("Water"), c.fullWater);
  h.engine.renderScale = c.renderScale;
  h.runFrames(2);
  Picture pic = renderPicture(h.engine);
  ASSERT_EQ(pic.width, c.width);
  EXPECT_GT(pic.fraction(0, 0, pic.width, pic.height, bluish), 0.97);
  // Every corner too: a scaled-down scene must still reach the window's edges.
  const int k = 6;
  for (auto [x, y] : {std::pair{0, 0}, {pic.width - k, 0}, {0, pic.height - k}, {pic.width - k, pic.height - k}})
    EXPECT_EQ(pic.fraction(x, y, x + k, y + k, reddish), 0.0) << "corner " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(, SeaPicture,
                         ::testing::Values(SeaCase{"full", true, 1.0f, 320, 180},
                                           SeaCase{"simple", false, 1.0f, 320, 180},
                                           SeaCase{"fullScaled", true, 0.8f, 320, 180},
                                           SeaCase{"simpleScaled", false, 0.9f, 180, 320},
                                           SeaCase{"oddSize", true, 0.8f, 331, 197}),
                         [](const auto& info) { return std::string(info.param.name); });

// A browser canvas with smooth edges is multisampled, and a multisampled target
// cannot take the blit of a scene drawn at fewer pixels: the scene must show
// all the same.
TEST(ScenePicture, AScaledSceneShowsInAMultisampledTarget) {
  QH_REQUIRE_GL();
  EngineHarness h(320, 180);
  lookAt(h.engine, {19.5f, 0, 19.5f}, 4.0f);
  keyLight(h.engine, 1.0f);
  content::waterVisual(h.engine.createObject("Water"), true);
  h.engine.renderScale = 0.5f;
  h.runFrames(2);
  GLuint fbo = 0, rb[2] = {0, 0};
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(2, rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 320, 180);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH24_STENCIL8, 320, 180);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  ASSERT_GT(samples, 0);
  render::Renderer& r = *sharedRenderer(nullptr);
  r.render(h.engine, fbo, 320, 180);
  render::RenderTarget resolved;
  std::string err;
  ASSERT_TRUE(resolved.create(320, 180, &err)) << err;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved.framebuffer());
  glBlitFramebuffer(0, 0, 320, 180, 0, 0, 320, 180, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  Picture pic;
  pic.width = 320;
  pic.height = 180;
  pic.rgba = r.readPixels(resolved.framebuffer(), 320, 180);
  glDeleteRenderbuffers(2, rb);
  glDeleteFramebuffers(1, &fbo);
  EXPECT_GT(pic.fraction(0, 0, pic.width, pic.height, bluish), 0.97);
}

class BlockColour : public ::testing::TestWithParam<int> {};

TEST_P(BlockColour, SideFaceShowsTheMaterialHue) {
  QH_REQUIRE_GL();
  const int k = GetParam();
  EngineHarness h(320, 240);
  lookAt(h.engine, {19, 0.5f, 19}, 2.0f);
  keyLight(h.engine, 0.4f);
  // Grey light, no fog: the hue on screen is the material's own.
  h.engine.renderSettings.ambient = Color{0.4f, 0.4f, 0.4f, 1};
  h.engine.renderSettings.fog = false;
  auto& town = h.engine.createObject("Town");
  content::waterVisual(town, true);
  content::addBox(town, "platform", {19, -0.1f, 19}, {1, 0.2f, 1}, content::materials().deck);
  content::addBox(town, "block", {19, 0.5f, 19}, {1, 1, 1}, content::materials().colors[static_cast<size_t>(k)]);
  h.runFrames(1);
  Picture pic = renderPicture(h.engine);
  // Face 0 looks toward Z-1, into this camera.
  const SeenPaint seen = paintAround(pic, h.project({19, 0.5f, 18.5f}), 1);
  EXPECT_EQ(seen.nearest, k) << "seen " << seen.mean.r << "," << seen.mean.g << "," << seen.mean.b;
}

INSTANTIATE_TEST_SUITE_P(, BlockColour, ::testing::Range(0, 12));

TEST(ScenePicture, HiddenParentsHideWhatIsUnderThem) {
  QH_REQUIRE_GL();
  EngineHarness h(200, 200);
  lookAt(h.engine, {0, 0, 0}, 2.0f);
  content::waterVisual(h.engine.createObject("Water"), true);
  auto& holder = h.engine.createObject("Holder");
  auto& inner = h.engine.createObject("Inner", &holder);
  content::addBox(inner, "red", {0, 0, 0}, {1, 1, 1}, flat({1, 0, 0, 1}, ShaderKind::Unlit));
  vec2 centre = h.project({0, 0, 0});
  struct Case {
    bool holderShown, innerShown, seen;
  };
  for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    holder.setActive(c.holderShown);
    inner.setActive(c.innerShown);
    Picture pic = renderPicture(h.engine);
    EXPECT_EQ(reddish(pic.at(centre)), c.seen) << c.holderShown << c.innerShown;
  }
}

TEST(ScenePicture, ScaledToNothingIsNotDrawn) {
  QH_REQUIRE_GL();
  EngineHarness h(200, 200);
  lookAt(h.engine, {0, 0, 0}, 2.0f);
  content::waterVisual(h.engine.createObject("Water"), true);
  auto& box = content::addBox(h.engine.createObject("Holder"), "red", {0, 0, 0}, {1, 1, 1},
                              flat({1, 0, 0, 1}, ShaderKind::Unlit));
  box.parent()->setLocalScale(vec3(0.0f));
  Picture pic = renderPicture(h.engine);
  EXPECT_EQ(pic.fraction(0, 0, pic.width, pic.height, reddish), 0.0);
}

TEST(ScenePicture, APieceReachingIntoViewFromOutsideIsDrawn) {
  QH_REQUIRE_GL();
  EngineHarness h(200, 200);
  lookAt(h.engine, {0, 0, 0}, 2.0f);
  // A long green beam whose middle lies far off the picture; only its end is in view.
  content::addBox(h.engine.createObject("Holder"), "beam", {6, 0, 0}, {10, 1, 1}, flat({0, 1, 0, 1}, ShaderKind::Unlit));
  vec2 middle = h.project({6, 0, 0}), end = h.project({1.5f, 0, 0});
  auto inPicture = [](vec2 p) { return p.x >= 0 && p.x < 200 && p.y >= 0 && p.y < 200; };
  ASSERT_FALSE(inPicture(middle));
  ASSERT_TRUE(inPicture(end));
  Rgb c = renderPicture(h.engine).at(end);
  EXPECT_TRUE(c.g > 150 && c.r < 80 && c.b < 80) << c.r << " " << c.g << " " << c.b;
}

TEST(ScenePicture, AMirroredDeckStillShowsItsTop) {
  QH_REQUIRE_GL();
  EngineHarness h(200, 200);
  lookAt(h.engine, {0, 0, 0}, 2.0f);
  content::MeshBuilder mb;
  mb.quad({-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f});  // faces up only
  auto& o = h.engine.createObject("Deck");
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = mb.build("deck");
  r.material = flat({0, 1, 0, 1}, ShaderKind::Unlit);
  for (float flip : {1.0f, -1.0f}) {
    o.setLocalScale(vec3(flip, 1, 1));
    Rgb c = renderPicture(h.engine).at(h.project({0, 0, 0}));
    EXPECT_TRUE(c.g > 150 && c.r < 80 && c.b < 80) << flip << ": " << c.r << " " << c.g << " " << c.b;
  }
}

// A square that carries a top shade: darker toward its sides and most in its
// corners, two quarters tinted, all in the square's own x and z, so turning
// the piece turns the pattern with it.
TEST(ScenePicture, ATopShadeDarkensItsRimAndTintsTwoQuarters) {
  QH_REQUIRE_GL();
  EngineHarness h(240, 240);
  lookAt(h.engine, {0, 0, 0}, 0.8f);
  keyLight(h.engine, 1.0f);
  h.engine.renderSettings.fog = false;
  content::MeshBuilder mb;
  mb.quad({-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f});
  mb.shadeTop({0.5f, 0.25f, 0.8f});
  auto& o = h.engine.createObject("Top");
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = mb.build("top");
  r.material = flat({0.8f, 0.8f, 0.8f, 1});
  struct Spot {
    vec2 at;       // on the square, in its own x and z
    float shade;   // against the middle of its (+x, +z) quarter
  };
  const Spot spots[] = {{{0.25f, 0.45f}, 0.6f},   {{0.45f, 0.25f}, 0.6f},  // 0.05 from a side
                        {{0.45f, 0.45f}, 0.36f},                           // a corner: both sides' shade
                        {{-0.25f, 0.25f}, 0.8f},  {{0.25f, -0.25f}, 0.8f}, // the tinted quarters
                        {{-0.25f, -0.25f}, 1.0f}, {{-0.45f, -0.25f}, 0.6f}, {{0.25f, -0.45f}, 0.48f}};
  for (float yaw : {0.0f, 90.0f}) {
    o.setLocalRotation(yawRotation(yaw));
    h.runFrames(1);
    Picture pic = renderPicture(h.engine);
    auto grey = [&](vec2 at) {
      const Rgb c = pic.at(h.project(vec3(o.localToWorld() * vec4(at.x, 0, at.y, 1))));
      return static_cast<float>(c.r + c.g + c.b);
    };
    const float middle = grey({0.25f, 0.25f});
    ASSERT_GT(middle, 150.0f) << "the square is lit";
    for (const Spot& s : spots)
      EXPECT_NEAR(grey(s.at) / middle, s.shade, 0.04f) << "turned " << yaw << ", at " << s.at.x << ", " << s.at.y;
  }
}

TEST(ScenePicture, KeyLightIntensityBrightensLitFaces) {
  QH_REQUIRE_GL();
  EngineHarness h(200, 200);
  lookAt(h.engine, {0, 0, 0}, 2.0f);
  auto& light = keyLight(h.engine, 0.2f);
  h.engine.renderSettings.fog = false;
  content::addBox(h.engine.createObject("Town"), "grey", {0, 0, 0}, {1, 1, 1}, flat({0.6f, 0.6f, 0.6f, 1}));
  vec2 top = h.project({0, 0.5f, 0});
  int dim = renderPicture(h.engine).at(top).g;
  light.intensity = 1.0f;
  int bright = renderPicture(h.engine).at(top).g;
  EXPECT_GT(bright, dim + 20);
}

TEST(ScenePicture, SkyFillsWhatNothingCovers) {
  QH_REQUIRE_GL();
  EngineHarness h(160, 120);
  lookAt(h.engine, {0, 0, 0}, 2.0f);
  auto sky = flat({0.0f, 0.0f, 1.0f, 1}, ShaderKind::Sky);
  sky->secondary = Color{0.0f, 1.0f, 0.0f, 1};
  h.engine.renderSettings.skybox = sky;
  Picture pic = renderPicture(h.engine);
  Rgb top = pic.at(80, 118), bottom = pic.at(80, 1);
  EXPECT_GT(top.b, 200);
  EXPECT_GT(bottom.g, 200);
}

// The sky is left out where the sea hides all of it, and drawn wherever the
// view reaches past the sea's edge.
TEST(ScenePicture, TheSkyShowsPastTheSeasEdgeOnly) {
  QH_REQUIRE_GL();
  struct Case {
    const char* name;
    vec3 target;
    bool skySeen;
  };
  for (const Case& c : {Case{"over the sea", {19.5f, 0, 19.5f}, false},
                        Case{"at its far edge", {139.5f, 0, 19.5f}, true},
                        Case{"past a corner", {139.5f, 0, 139.5f}, true}}) {
    SCOPED_TRACE(c.name);
    EngineHarness h(160, 120);
    lookAt(h.engine, c.target, 4.0f);
    keyLight(h.engine, 1.0f);
    auto sky = flat({0.0f, 1.0f, 0.0f, 1}, ShaderKind::Sky);
    sky->secondary = sky->color;
    h.engine.renderSettings.skybox = sky;
    content::waterVisual(h.engine.createObject("Water"), true);
    h.runFrames(1);
    render::FrameStats stats;
    Picture pic = renderPicture(h.engine, &stats);
    auto green = [](Rgb p) { return p.g > 200 && p.r < 60 && p.b < 60; };
    EXPECT_EQ(pic.fraction(0, 0, pic.width, pic.height, reddish), 0.0) << "a pixel neither sea nor sky";
    EXPECT_GT(pic.fraction(0, 0, pic.width, pic.height, bluish), 0.2);
    if (c.skySeen) {
      EXPECT_GT(pic.fraction(0, 0, pic.width, pic.height, green), 0.1);
      EXPECT_EQ(stats.drawCalls, 2) << "the sky and the sea";
    } else {
      EXPECT_EQ(stats.drawCalls, 1) << "the sea alone";
    }
  }
}

// The renderer keeps its batches from frame to frame: each change to the scene
// must reach the next picture, and a still scene must keep drawing the same.
TEST(ScenePicture, ThePictureFollowsEachChangeOfTheScene) {
  QH_REQUIRE_GL();
  EngineHarness h(200, 200);
  lookAt(h.engine, {0, 0, 0}, 3.0f);
  content::waterVisual(h.engine.createObject("Water"), true);
  auto red = flat({1, 0, 0, 1}, ShaderKind::Unlit), green = flat({0, 1, 0, 1}, ShaderKind::Unlit);
  auto& holder = h.engine.createObject("Holder");
  auto& box = content::addBox(holder, "box", {0, 0, 0}, {1, 1, 1}, red);
  auto* r = box.getComponent<MeshRenderer>();
  const vec2 here = h.project({0, 0, 0}), there = h.project({1.5f, 0, 0});
  auto isGreen = [](Rgb c) { return c.g > 150 && c.r < 80 && c.b < 80; };
  EXPECT_TRUE(reddish(renderPicture(h.engine).at(here)));
  EXPECT_TRUE(reddish(renderPicture(h.engine).at(here))) << "a still scene draws the same";
  holder.setLocalPosition({1.5f, 0, 0});  // the parent moves the box
  Picture moved = renderPicture(h.engine);
  EXPECT_TRUE(reddish(moved.at(there)));
  EXPECT_FALSE(reddish(moved.at(here)));
  r->material = green;  // painted
  EXPECT_TRUE(isGreen(renderPicture(h.engine).at(there)));
  r->setCovered(true);  // another piece covers it: left out
  EXPECT_FALSE(isGreen(renderPicture(h.engine).at(there)));
  r->setCovered(false);
  EXPECT_TRUE(isGreen(renderPicture(h.engine).at(there)));
  auto& second = content::addBox(h.engine.createObject("Second"), "second", {0, 0, 0}, {1, 1, 1}, red);
  h.runFrames(1);
  Picture both = renderPicture(h.engine);
  EXPECT_TRUE(reddish(both.at(here)));
  EXPECT_TRUE(isGreen(both.at(there)));
  box.destroy();
  second.parent()->destroy();
  h.runFrames(1);
  Picture none = renderPicture(h.engine);
  EXPECT_FALSE(isGreen(none.at(there)));
  EXPECT_FALSE(reddish(none.at(here)));
}

// One renderer drawing one scene after another starts each from what it holds.
TEST(ScenePicture, ARendererMovesFromOneSceneToTheNext) {
  QH_REQUIRE_GL();
  for (int round = 0; round < 3; ++round) {
    EngineHarness h(120, 120);
    lookAt(h.engine, {0, 0, 0}, 2.0f);
    const bool red = round % 2 == 0;
    content::addBox(h.engine.createObject("Holder"), "box", {0, 0, 0}, {1, 1, 1},
                    flat(red ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1}, ShaderKind::Unlit));
    Rgb c = renderPicture(h.engine).at(h.project({0, 0, 0}));
    EXPECT_EQ(reddish(c), red) << round;
    EXPECT_EQ(c.b > 150, !red) << round;
  }
}

// A vertex that several triangles share is shaded once, but only where every
// attribute agrees: a seam of two colours keeps both.
TEST(Batching, SharedCornersAreShadedOnceAndSeamsKeepTheirColours) {
  QH_REQUIRE_GL();
  EngineHarness h(200, 200);
  lookAt(h.engine, {0, 0, 0}, 2.0f);
  // Flat on the ground, x0..x1 by -0.5..0.5 in z, in `c`, each triangle with its own three corners.
  auto quad = [](Mesh& m, float x0, float x1, Color c) {
    const vec3 corners[6] = {{x0, 0, -0.5f}, {x0, 0, 0.5f}, {x1, 0, 0.5f}, {x0, 0, -0.5f}, {x1, 0, 0.5f}, {x1, 0, -0.5f}};
    for (vec3 p : corners) {
      m.indices.push_back(static_cast<uint32_t>(m.positions.size()));
      m.positions.push_back(p);
      m.normals.push_back({0, 1, 0});
      m.colors.push_back({c.r, c.g, c.b, c.a});
    }
  };
  auto seam = std::make_shared<Mesh>();
  quad(*seam, -1.0f, 0.0f, {0, 0, 1, 1});
  quad(*seam, 0.0f, 1.0f, {0, 1, 0, 1});
  seam->computeBounds();
  auto& o = h.engine.createObject("Seam");
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = MeshRef(seam);
  r.material = flat({1, 1, 1, 1}, ShaderKind::Unlit);
  render::FrameStats stats;
  Picture pic = renderPicture(h.engine, &stats);
  EXPECT_EQ(stats.vertices, 8) << "twelve corners: four of each quad, the seam's twice";
  const Rgb left = pic.at(h.project({-0.5f, 0, 0})), right = pic.at(h.project({0.5f, 0, 0}));
  EXPECT_TRUE(left.b > 150 && left.r < 80 && left.g < 80) << int{left.r} << "," << int{left.g} << "," << int{left.b};
  EXPECT_TRUE(right.g > 150 && right.r < 80 && right.b < 80) << int{right.r} << "," << int{right.g} << "," << int{right.b};
}

TEST(Batching, AFullTownIsAFewDrawCalls) {
  QH_REQUIRE_GL();
  EngineHarness h(320, 180);
  lookAt(h.engine, {20, 0, 20}, 20.0f);
  keyLight(h.engine, 1.0f);
  auto& town = h.engine.createObject("Town");
  content::waterVisual(town, true);
  const int pieces = 1200;
  for (int i = 0; i < pieces; ++i)
    content::addBox(town, "piece", {static_cast<float>(i % 40), static_cast<float>(i / 400), static_cast<float>((i / 40) % 10)},
                    vec3(0.9f), content::materials().colors[static_cast<size_t>(i % 12)]);
  render::FrameStats stats;
  renderPicture(h.engine, &stats);
  EXPECT_EQ(stats.objectsDrawn, pieces + 1);
  EXPECT_EQ(stats.batches, 12 + 1);
  EXPECT_LE(stats.drawCalls, stats.batches + 2);
}

}  // namespace
}  // namespace qh::test
