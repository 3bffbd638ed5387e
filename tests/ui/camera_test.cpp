// Panning, pinching and turning the camera, and what a moving camera means for taps.
#include <gtest/gtest.h>

#include "support/town_helpers.hpp"
#include "town/cube.hpp"
#include "ui/camera.hpp"

namespace qh::test {
namespace {

class CameraControl : public TownFixture {
 protected:
  GameObject& rig() { return *find("CameraRig"); }
  Camera& camera() { return *h().engine.mainCamera(); }
  vec2 middle() { return vec2(640, 360); }
};

TEST_F(CameraControl, DragPansByHalfTheSpeedPerPixelAndMarksADrag) {
  startWith({});
  const vec3 start = rig().position();
  const vec3 right = rig().right(), forward = rig().forward();
  h().touchDown(middle());
  h().runFrames(1);
  EXPECT_TRUE(admin().tools.immobile);
  h().touchMove(middle() + vec2(100, 40));
  h().runFrames(1);
  const vec3 moved = rig().position() - start;
  EXPECT_NEAR(glm::dot(moved, right), 1.5f, 1e-4);  // 0.015 per pixel
  EXPECT_NEAR(glm::dot(moved, forward), 0.6f, 1e-4);
  EXPECT_NEAR(moved.y, 0.0f, 1e-5);
  // The move counts against the tap from the next frame on.
  EXPECT_TRUE(admin().tools.immobile);
  h().runFrames(1);
  EXPECT_FALSE(admin().tools.immobile);
  h().touchUp(middle() + vec2(100, 40));
  h().runFrames(2);
  // A new touch starts as a tap again.
  h().tap(middle());
  EXPECT_TRUE(admin().tools.immobile);
}

// The same finger movement on a denser or larger screen covers more pixels; it
// moves and zooms the town alike, the reference 720-high screen's figures.
TEST_F(CameraControl, DragsAndPinchesCountInPointsOfTheReferenceHeight) {
  startWith({});
  const vec3 start = rig().position();
  const vec3 right = rig().right();
  const float startSize = camera().orthographicSize;
  for (float density : {1.0f, 2.0f, 3.0f, 0.75f}) {
    h().engine.screen().width = static_cast<int>(1280 * density);
    h().engine.screen().height = static_cast<int>(720 * density);
    rig().setPosition(start);
    const vec2 mid = middle() * density;
    drag(mid, mid + vec2(100, 0) * density, 10);
    EXPECT_NEAR(glm::dot(rig().position() - start, right), 1.5f, 1e-3) << density;
    camera().orthographicSize = startSize;
    pinch(mid, 300 * density, 200 * density, 10);
    EXPECT_NEAR(camera().orthographicSize, startSize + 100 * 0.006f, 1e-3) << density;
  }
}

// The town follows the finger: a drag moves what lies under it on screen the
// same way, about as far, on a plain screen and on one of three pixels a point.
TEST_F(CameraControl, ADragCarriesTheTownWithTheFinger) {
  startWith({});
  const vec3 start = rig().position();
  const vec3 mark(19.5f, 0.5f, 19.5f);  // a point of the town under the middle
  for (float ratio : {1.0f, 3.0f})
    for (vec2 d : {vec2(200, 0), vec2(-200, 0), vec2(0, 150), vec2(0, -150), vec2(-120, -90), vec2(90, 120)}) {
      SCOPED_TRACE(testing::Message() << "drag " << d.x << ", " << d.y << " points at pixel ratio " << ratio);
      h().engine.screen().width = static_cast<int>(1280 * ratio);
      h().engine.screen().height = static_cast<int>(720 * ratio);
      rig().setPosition(start);
      const vec2 before = h().project(mark);
      const vec2 mid = middle() * ratio;
      drag(mid, mid + d * ratio, 10);
      const vec2 moved = (h().project(mark) - before) / ratio;  // in points
      EXPECT_GT(glm::dot(moved, d), 0.0f);
      EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(d)), 0.7f) << moved.x << ", " << moved.y;
      EXPECT_NEAR(glm::length(moved) / glm::length(d), 1.0f, 0.5f) << moved.x << ", " << moved.y;
    }
}

TEST_F(CameraControl, DragPastTheBoundsStopsOnThem) {
  startWith({});
  moveCamera& mover = *rig().getComponent<moveCamera>();
  rig().setPosition(vec3(37.5f, 1, 37.5f));
  drag(middle(), middle() + vec2(300, 300), 10);
  EXPECT_EQ(rig().position(), vec3(mover.xMax, 1, mover.zMax));
  rig().setPosition(vec3(1.5f, 1, 1.5f));
  drag(middle(), middle() - vec2(300, 300), 10);
  EXPECT_EQ(rig().position(), vec3(mover.xMin, 1, mover.zMin));
}

struct PinchCase {
  float startSize;
  float from, to;  // finger distance in pixels
  float endSize;
};

class Pinch : public CameraControl, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(Pinch, ZoomStaysBetweenTwoAndSix) {
  const PinchCase c = GetParam();
  startWith({});
  camera().orthographicSize = c.startSize;
  pinch(middle(), c.from, c.to, 10);
  EXPECT_NEAR(camera().orthographicSize, c.endSize, 1e-4);
  EXPECT_FALSE(admin().tools.immobile);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Pinch,
                         ::testing::Values(PinchCase{4.5f, 200, 300, 3.9f},   // apart: closer
                                           PinchCase{4.5f, 300, 200, 5.1f},   // together: wider
                                           PinchCase{2.0f, 200, 400, 2.0f},
                                           PinchCase{2.3f, 100, 300, 2.0f},
                                           PinchCase{6.0f, 400, 100, 6.0f}));

TEST(CameraFacing, YawGivesTheQuarter) {
  const std::pair<float, int> cases[] = {{325, 2}, {300, 3}, {200, 0}, {100, 1}, {45, 2},
                                         {315, 3}, {225, 0}, {135, 1}, {0.5f, 2}, {359.5f, 2},
                                         {0, -1}};
  for (auto [yaw, r] : cases) EXPECT_EQ(ButtonRotate::rotationForYaw(yaw), r) << yaw;
}

TEST_F(CameraControl, HoldingTheTurnButtonTurnsAndSetsTheFacing) {
  startWith({});
  ButtonRotate& turn = *find("ButtonRotate")->getComponent<ButtonRotate>();
  GameObject& arrow = *turn.imgButton;
  pressButton("changeDireccion");
  EXPECT_EQ(turn.direccion, -40);
  EXPECT_EQ(arrow.localScale(), vec3(1, 1, 1));
  holdRotate(1.0);  // 40 degrees back from 325
  EXPECT_NEAR(yawOf(rig().rotation()), 285.0f, 0.01f);
  EXPECT_EQ(admin().tools.rotation, 3);
  EXPECT_FALSE(turn.rotate);
  pressButton("changeDireccion");
  EXPECT_EQ(turn.direccion, 40);
  EXPECT_EQ(turn.sacle, -1);
  EXPECT_EQ(arrow.localScale(), vec3(-1, 1, 1));
  holdRotate(2.0);  // on past 325 to 5
  EXPECT_NEAR(yawOf(rig().rotation()), 5.0f, 0.01f);
  EXPECT_EQ(admin().tools.rotation, 2);
  // A turn is not a pan.
  EXPECT_NEAR(rig().position().x, 19.5f, 1e-4);
}

struct FacingCase {
  double backSeconds;  // held turning back from the start's 325 degrees
  int rotation;
};

class SpecialFacing : public CameraControl, public ::testing::WithParamInterface<FacingCase> {};

// Whichever way the town is turned, a block's special is built on the face the
// player looks at.
TEST_P(SpecialFacing, TheSpecialStandsOnAFaceTowardTheCamera) {
  const FacingCase c = GetParam();
  startWith({{19, 0, 19, 50}});
  if (c.backSeconds > 0) {
    pressButton("changeDireccion");
    holdRotate(c.backSeconds);
  }
  ASSERT_EQ(admin().tools.rotation, c.rotation) << "at yaw " << yawOf(rig().rotation());
  pressButton("buttonWall");
  advance(0.3);  // the colours and specials slide in
  pressButton("buttonSpecial");
  ASSERT_NE(admin().tools.special, 0);
  ASSERT_TRUE(tapFace(19, 0, 19, 0, 1, 0));
  waitBuild();
  GameObject* block = admin().town.cubes(19, 1, 19).get();
  ASSERT_NE(block, nullptr);
  const cube& b = *block->getComponent<cube>();
  EXPECT_EQ(b.rotation, c.rotation);
  const Handle<GameObject>& wall = b.walls[b.rotation];
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->name().rfind("wallSp", 0), 0u) << wall->name();
  // A wall model is the -Z side of its cell, turned to its face.
  const vec3 outward = wall->rotation() * vec3(0, 0, -1);
  vec3 toCamera = -camera().gameObject().forward();
  toCamera.y = 0;
  EXPECT_GT(glm::dot(glm::normalize(outward), glm::normalize(toCamera)), 0.7f)
      << "special on face " << int(b.rotation) << " at yaw " << yawOf(rig().rotation());
}

INSTANTIATE_TEST_SUITE_P(Quarters, SpecialFacing,
                         ::testing::Values(FacingCase{0.0, 2},    // 325, the start's view
                                           FacingCase{1.0, 3},    // 285
                                           FacingCase{3.5, 0},    // 185
                                           FacingCase{6.0, 1}));  // 85

// Held, the turn button turns the town anticlockwise on screen: the far side of
// the town goes left. The direction button turns it the other way.
TEST_F(CameraControl, TheTurnButtonTurnsTheTownAnticlockwiseOnScreen) {
  startWith({});
  for (int way : {1, -1}) {
    SCOPED_TRACE(way > 0 ? "as it starts" : "after the direction button");
    if (way < 0) pressButton("changeDireccion");
    vec3 beyond = camera().gameObject().forward();
    beyond.y = 0;
    const vec3 far = rig().position() + 5.0f * glm::normalize(beyond);
    const float before = h().project(far).x;
    holdRotate(0.25);
    EXPECT_LT(way * (h().project(far).x - before), -10.0f);
  }
}

TEST_F(CameraControl, TouchOverTheInterfaceNeitherPansNorCounts) {
  startWith({});
  drag(middle(), middle() + vec2(50, 0), 5);
  ASSERT_FALSE(admin().tools.immobile);
  const vec3 at = rig().position();
  const vec2 onButton = EngineHarness::rectCentre(*find("ButtonSelect")->getComponent<UIRect>());
  h().touchDown(onButton);
  h().runFrames(1);
  h().touchMove(onButton + vec2(10, 5));
  h().runFrames(2);
  EXPECT_EQ(rig().position(), at);
  EXPECT_FALSE(admin().tools.immobile);
  h().touchUp(onButton + vec2(10, 5));
  h().runFrames(1);
}

TEST_F(CameraControl, ResetReturnsToTheRestPose) {
  startWith({});
  drag(middle(), middle() + vec2(80, 80), 5);
  holdRotate(0.5);
  rig().getComponent<moveCamera>()->resetPoition();
  EXPECT_EQ(rig().position(), vec3(19.5f, 1, 19.5f));
  EXPECT_NEAR(yawOf(rig().rotation()), 325.0f, 0.01f);
}

TEST_F(CameraControl, OpenPanelHoldsTheCameraAndTheTaps) {
  startWith({});
  pressButton("buttonWall");
  pressButton("chooseMat:0");
  advance(0.25);
  pressButton("buttonsWalls:4");  // locked: the shop opens
  advance(0.3);
  EXPECT_FALSE(rig().getComponent<moveCamera>()->enabled);
  EXPECT_FALSE(shown("PanelGame"));
  const vec3 at = rig().position();
  h().touchDown(vec2(20, 20));
  h().runFrames(1);
  h().touchMove(vec2(120, 20));
  h().runFrames(2);
  h().touchUp(vec2(120, 20));
  h().runFrames(1);
  EXPECT_EQ(rig().position(), at);
  EXPECT_FALSE(admin().tools.immobile);
}

}  // namespace
}  // namespace qh::test
