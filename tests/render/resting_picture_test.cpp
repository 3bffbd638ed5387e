// A town at rest is drawn from a picture of its pieces. After each kind of
// change a player can make, the frame through the picture must be the frame
// drawn whole, to the pixel: a stale picture is the fault these look for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/gl.hpp"
#include "render/gl_fixture.hpp"
#include "render/renderer.hpp"
#include "save/town_code.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

long pixelsApart(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
  return n;
}

class RestingPicture : public GameFixture {
 protected:
  render::Renderer& renderer() { return *sharedRenderer(nullptr); }

  void SetUp() override {
    bootReturning();
    admin().economy.goldTotal = 1'000'000;
    // A few pieces on the sea: two decks, a block and one on top of it.
    pressButton("buttonWall");
    tapSea(19, 19);
    waitBuild();
    tapSea(20, 19);
    waitBuild();
    ASSERT_TRUE(tapFace(19, 0, 19, 0, 1, 0));
    waitBuild();
    ASSERT_TRUE(tapFace(19, 1, 19, 0, 1, 0));
    waitBuild();
  }

  // Frames of the still town until one comes from its picture.
  void settle() {
    render::FrameStats stats;
    for (int i = 0; i < 4 && !stats.fromPicture; ++i) renderPicture(h().engine, &stats);
    ASSERT_TRUE(stats.fromPicture) << "a town at rest is not drawn from its picture";
  }

  // This frame through the picture's path and drawn whole, at the same moment.
  void expectAsDrawn(const std::string& when, bool fromPicture) {
    render::FrameStats stats;
    const Picture cached = renderPicture(h().engine, &stats);
    renderer().setRestingPicture(false);
    const Picture drawn = renderPicture(h().engine);
    renderer().setRestingPicture(true);
    EXPECT_EQ(pixelsApart(cached, drawn), 0) << when;
    if (fromPicture) {
      EXPECT_TRUE(stats.fromPicture) << when;
    }
  }

  MaterialRef repainted;
  Color oldColor;
};

struct Change {
  const char* name;
  std::function<void()> make;
};

void setScreen(EngineHarness& h, int w, int ht) {
  h.platform.screenWidth = w;
  h.platform.screenHeight = ht;
  h.engine.screen().width = w;
  h.engine.screen().height = ht;
  h.runFrames(2);
}

TEST_F(RestingPicture, EveryChangeShowsAtOnce) {
  QH_REQUIRE_GL();
  const Change changes[] = {
      {"a block built", [this] {
         pressButton("buttonWall");
         ASSERT_TRUE(tapFace(20, 0, 19, 0, 1, 0));
         waitBuild();
       }},
      {"a block taken down", [this] {
         pressButton("buttonDelete");
         ASSERT_TRUE(tapFace(19, 2, 19, 0, 1, 0));
         waitBuild();
       }},
      {"a paint's colour changed in place", [this] {
         for (MeshRenderer* r : h().engine.meshRenderers())
           if (r->material && r->material->shader == ShaderKind::Lit && r->material->color.a > 0.99f) {
             repainted = r->material;
             oldColor = r->material->color;
             r->material->color = Color{0.9f, 0.1f, 0.6f, 1};
             return;
           }
         FAIL() << "no lit piece";
       }},
      {"the paint's colour back", [this] {
         ASSERT_TRUE(repainted);
         repainted->color = oldColor;
       }},
      // As many pieces in view as before: only the move itself tells.
      {"a piece moved", [this] {
         GameObject* nearest = nullptr;
         for (MeshRenderer* r : h().engine.meshRenderers())
           if (r->material && r->material->shader == ShaderKind::Lit && r->gameObject().activeInHierarchy() &&
               (!nearest || glm::distance(r->gameObject().position(), vec3(19, 1, 19)) <
                                glm::distance(nearest->position(), vec3(19, 1, 19))))
             nearest = &r->gameObject();
         ASSERT_NE(nearest, nullptr);
         nearest->setLocalPosition(nearest->localPosition() + vec3(0, 0.3f, 0));
       }},
      {"the camera dragged", [this] {
         drag({640, 360}, {560, 320});
         advance(1.0);
       }},
      {"the camera zoomed", [this] {
         pinch({640, 360}, 200, 300);
         advance(1.0);
       }},
      {"the night sky chosen", [this] {
         admin().hints.openObject(admin().menus.PanelMenu, 0.2);
         advance(0.3);
         ASSERT_TRUE(pressButton("DayButton:3"));
         ASSERT_TRUE(pressButton("buttonHideMenu"));
         advance(4.0);
       }},
      {"the sun turned", [this] {
         Light* sun = h().engine.lights().empty() ? nullptr : h().engine.lights().front();
         ASSERT_NE(sun, nullptr);
         GameObject& o = sun->gameObject();
         o.setLocalRotation(glm::angleAxis(0.3f, vec3(0, 1, 0)) * o.localRotation());
       }},
      {"the sun dimmed", [this] {
         ASSERT_FALSE(h().engine.lights().empty());
         h().engine.lights().front()->intensity *= 0.5f;
       }},
      {"the window resized", [this] { setScreen(h(), 960, 600); }},
      // Full scale draws the town straight into the target, with shadows.
      {"full render scale with shadows", [this] {
         h().engine.renderScale = 1.0f;
         h().engine.renderSettings.shadows = true;
       }},
      {"shadows off", [this] { h().engine.renderSettings.shadows = false; }},
      {"shadows on", [this] { h().engine.renderSettings.shadows = true; }},
      {"the render scale lowered", [this] { h().engine.renderScale = 0.8f; }},
      {"a palette's images drawn", [this] {
         pressButton("chooseMat:0");
         advance(0.5);
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    settle();
    c.make();
    expectAsDrawn(std::string("just after ") + c.name, false);
    settle();
    expectAsDrawn(std::string("at rest after ") + c.name, true);
  }
}

TEST_F(RestingPicture, AVisitAndBackShowTheirOwnTowns) {
  QH_REQUIRE_GL();
  settle();
  // The visit is a new game through the same renderer: it must not find the
  // home town's picture, nor home the visit's.
  towncode::Town friendTown;
  friendTown.cubesByt(22, 0, 22) = 50;
  friendTown.cubesByt(22, 1, 22) = 57;
  friendTown.colors(22, 1, 22) = 4;
  const std::string code =
      towncode::encode(friendTown.cubesByt, friendTown.colors, friendTown.specials, friendTown.rotations);
  ASSERT_EQ(Visit::startVisit("https://example.org/#visit=" + code, saveDir()), towncode::Error::none);
  restart();
  advance(1.2);
  ASSERT_TRUE(admin().visit.visiting);
  expectAsDrawn("the visit's first frame", false);
  settle();
  expectAsDrawn("the visit at rest", true);
  ASSERT_TRUE(pressButton("buttonBackHome"));
  h().runFrames(2);
  advance(1.2);
  ASSERT_FALSE(admin().visit.visiting);
  expectAsDrawn("home again", false);
  settle();
  expectAsDrawn("home at rest", true);
  Visit::endVisit();
}

TEST_F(RestingPicture, ASmallDevicesDriftingWaterKeepsThePicture) {
  QH_REQUIRE_GL();
  // The simple water is moved by hand, a little every frame.
  restart([](HeadlessPlatform& p) { p.device.memory = 2048; });
  advance(1.5);
  ASSERT_FLOAT_EQ(h().engine.renderScale, 0.8f);
  settle();
  for (int i = 0; i < 3; ++i) {
    advance(0.4);
    expectAsDrawn("the water drifted", true);
  }
  // A block still shows at once.
  pressButton("buttonWall");
  ASSERT_TRUE(tapFace(20, 0, 19, 0, 1, 0));
  waitBuild();
  expectAsDrawn("a block built", false);
}

// Frames whose only change is the sea's waves are left undrawn until the sea
// is due its next step, 15 a second: at the game's 30 frames a second every
// other one. Any other change draws the very next frame, as it would be drawn
// whole. One target for all frames: an undrawn frame is what it keeps.
TEST_F(RestingPicture, AFrameOnlyTheSeaWouldChangeWaitsForTheSeasNextStep) {
  QH_REQUIRE_GL();
  const int w = h().engine.screen().width, ht = h().engine.screen().height;
  render::RenderTarget target;
  std::string err;
  ASSERT_TRUE(target.create(w, ht, &err)) << err;
  auto frame = [&](render::FrameStats* stats = nullptr) {
    renderer().render(h().engine, target.framebuffer(), w, ht);
    if (stats) *stats = renderer().stats();
    Picture p;
    p.width = w;
    p.height = ht;
    p.rgba = renderer().readPixels(target.framebuffer(), w, ht);
    return p;
  };
  auto drawnWhole = [&] {
    renderer().setFrameHolding(false);
    renderer().setRestingPicture(false);
    Picture p = frame();
    renderer().setRestingPicture(true);
    renderer().setFrameHolding(true);
    return p;
  };
  renderer().setFrameHolding(true);
  settle();
  frame();

  // At rest: drawn, held, drawn, held; a held frame leaves the last one as it was.
  render::FrameStats stats;
  Picture last = frame();
  for (int i = 0; i < 6; ++i) {
    h().runFrames(1);
    Picture now = frame(&stats);
    EXPECT_EQ(stats.held, i % 2 == 0) << "frame " << i;
    if (stats.held) EXPECT_EQ(pixelsApart(now, last), 0) << "a held frame drew something";
    else EXPECT_GT(pixelsApart(now, last), 0) << "the sea did not move";
    last = now;
  }
  EXPECT_FALSE(stats.held);

  const Change changes[] = {
      {"a block built", [this] {
         pressButton("buttonWall");
         ASSERT_TRUE(tapFace(20, 0, 19, 0, 1, 0));
         waitBuild();
       }},
      {"a paint's colour changed in place", [this] {
         for (MeshRenderer* r : h().engine.meshRenderers())
           if (r->material && r->material->shader == ShaderKind::Lit && r->material->color.a > 0.99f) {
             r->material->color = Color{0.9f, 0.1f, 0.6f, 1};
             return;
           }
         FAIL() << "no lit piece";
       }},
      {"the camera moved", [this] {
         GameObject& rig = *h().find("CameraRig");
         rig.setLocalPosition(rig.localPosition() + vec3(0.2f, 0, 0));
       }},
      {"the sun dimmed", [this] { h().engine.lights().front()->intensity *= 0.8f; }},
      {"a label's text changed", [this] { h().find("textGold")->getComponent<UIText>()->text = "12345"; }},
      {"a label's colour changed", [this] { h().find("textGold")->getComponent<UIText>()->color.g *= 0.5f; }},
      {"the sea's colour changed", [this] {
         for (MeshRenderer* r : h().engine.meshRenderers())
           if (r->material && r->material->shader == ShaderKind::Water) r->material->color.g += 0.1f;
       }},
      {"a palette's images drawn", [this] { pressButton("chooseMat:0"); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    // Right after a drawn frame: the next would be held but for the change.
    for (int i = 0; i < 4 && !stats.held; ++i) {
      h().runFrames(1);
      frame(&stats);
    }
    ASSERT_TRUE(stats.held);
    h().runFrames(1);
    frame(&stats);
    ASSERT_FALSE(stats.held);
    c.make();
    h().runFrames(1);
    const Picture now = frame(&stats);
    EXPECT_FALSE(stats.held) << "a change waited for the sea";
    EXPECT_EQ(pixelsApart(now, drawnWhole()), 0);
  }
  // Another target is drawn into, whatever the last one holds.
  for (int i = 0; i < 4 && !stats.held; ++i) {
    h().runFrames(1);
    frame(&stats);
  }
  frame(&stats);
  Picture other = renderPicture(h().engine, &stats);
  EXPECT_FALSE(stats.held) << "another target";
  renderer().setFrameHolding(false);
}

// A target whose depth is depth and stencil though it tells no stencil bits:
// the picture's copies fail there. Each frame starts from rubbish, as a
// window's back buffer may after a swap, so a refused copy back would show.
TEST_F(RestingPicture, ATargetThePictureCannotCopyIsDrawnWholeEachFrame) {
  QH_REQUIRE_GL();
  h().engine.renderScale = 1.0f;
  const int w = h().engine.screen().width, ht = h().engine.screen().height;
  GLuint fbo = 0, color = 0, depth = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, ht);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, ht);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  auto frame = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glClearColor(1, 0, 1, 1);
    glClearDepthf(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepthf(1);
    renderer().render(h().engine, fbo, w, ht);
    Picture p;
    p.width = w;
    p.height = ht;
    p.rgba = renderer().readPixels(fbo, w, ht);
    return p;
  };
  std::vector<Picture> frames;
  for (int i = 0; i < 4; ++i) frames.push_back(frame());
  renderer().setRestingPicture(false);
  const Picture drawn = frame();
  renderer().setRestingPicture(true);
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(pixelsApart(frames[i], drawn), 0) << "frame " << i;
  // The usual targets still get their picture.
  settle();
  expectAsDrawn("back on a usual target", true);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
}

TEST_F(RestingPicture, TheSeaMovesOnAStillTown) {
  QH_REQUIRE_GL();
  settle();
  render::FrameStats first, later;
  const Picture a = renderPicture(h().engine, &first);
  advance(0.5);
  const Picture b = renderPicture(h().engine, &later);
  ASSERT_TRUE(first.fromPicture && later.fromPicture);
  EXPECT_GT(pixelsApart(a, b), a.width * a.height / 50) << "the waves stood still";
  // The block's side facing the camera is the same.
  const vec2 side = h().project({19, 1, 18.5f});
  const Rgb x = a.at(side), y = b.at(side);
  EXPECT_TRUE(x.r == y.r && x.g == y.g && x.b == y.b);
}

}  // namespace
}  // namespace qh::test
