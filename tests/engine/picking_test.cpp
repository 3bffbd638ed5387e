// Cameras, colliders, picking, collider clicks and the frame order.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/engine.hpp"
#include "test_util.hpp"

using namespace qh;
using namespace qh::test;

namespace {

// The engine owns the object and camera, so callers hold plain references. The tests start from an
// orthographic camera, whose size is half the visible height: with size 5 the view spans 10 world
// units from bottom to top.
Camera& makeCamera(Engine& e, vec3 pos, quat rot, float size = 5.0f) {
  auto& o = e.createObject("Camera");
  o.setPosition(pos);
  o.setRotation(rot);
  auto& cam = o.addComponent<Camera>();
  cam.orthographicSize = size;
  return cam;
}

// The Recorder's tag equals the object's name, so a click on box "a" is logged as "a:clicked". The
// collider keeps its default size, a unit cube around the position; the distances expected below
// rest on its half extent of 0.5.
GameObject& makeBox(Engine& e, const std::string& name, vec3 pos, std::vector<std::string>* log) {
  auto& o = e.createObject(name);
  o.setPosition(pos);
  o.addComponent<BoxCollider>();
  auto& r = o.addComponent<Recorder>();
  r.log = log;
  r.tag = name;
  return o;
}

}  // namespace

TEST(Camera, OrthographicRayAndProjection) {
  EngineHarness h;  // 1280 x 720
  // glm's quat takes w first, so this is the identity rotation, under which the camera looks along
  // +z.
  auto& cam = makeCamera(h.engine, {0, 0, -10}, quat(1, 0, 0, 0), 5.0f);
  Ray centre = cam.screenPointToRay({640, 360});
  EXPECT_TRUE(glm::all(glm::epsilonEqual(centre.origin, vec3(0, 0, -10), 1e-4f)));
  EXPECT_TRUE(glm::all(glm::epsilonEqual(centre.direction, vec3(0, 0, 1), 1e-5f)));
  // Top-right corner: half height 5, half width 5 * 16/9.
  Ray corner = cam.screenPointToRay({1280, 720});
  // The screen origin is at the bottom left with y up, so (1280, 720) is the top right. Half the
  // width is 5 * 1280 / 720 = 8.89 units.
  EXPECT_NEAR(corner.origin.x, 5.0f * 1280 / 720, 1e-3f);
  EXPECT_NEAR(corner.origin.y, 5.0f, 1e-4f);
  // At 720 pixels for 10 units, one unit is 72 pixels, so this gives s = (640 + 72, 360 + 144) =
  // (712, 504). The depth of 30 is lost, which is why only x and y are compared on the way back.
  vec2 s = cam.worldToScreenPoint({1, 2, 30});
  Ray back = cam.screenPointToRay(s);
  EXPECT_NEAR(back.origin.x, 1.0f, 1e-3f);
  EXPECT_NEAR(back.origin.y, 2.0f, 1e-3f);
  // View and projection put the centre of view at the clip centre.
  vec4 clip = cam.projectionMatrix(1280.0f / 720) * cam.viewMatrix() * vec4(1, 2, 30, 1);
  vec2 ndc = vec2(clip) / clip.w;
  // Clip space runs from -1 to 1 and pixels from 0 to the screen size: ndc.x = 1 / 8.89 = 0.1125
  // maps to 1.1125 / 2 * 1280 = 712. This ties the matrices used for drawing to the ones used for
  // picking; if they drift apart, taps land beside what is seen.
  EXPECT_NEAR((ndc.x + 1) / 2 * 1280, s.x, 1e-2f);
  EXPECT_NEAR((ndc.y + 1) / 2 * 720, s.y, 1e-2f);
  // Strictly inside -1..1 means the point, 40 units ahead of the camera, lies between the clip
  // planes.
  EXPECT_GT(clip.z / clip.w, -1.0f);
  EXPECT_LT(clip.z / clip.w, 1.0f);
}

TEST(Camera, PerspectiveRayGoesThroughTheProjectedPoint) {
  EngineHarness h;
  auto& cam = makeCamera(h.engine, {0, 5, -10}, yawRotation(20), 5.0f);
  // In perspective the rays spread out from the camera, so neither the origin nor the direction
  // can be compared with fixed values as in the orthographic test.
  cam.orthographic = false;
  cam.nearClip = 0.1f;
  vec3 p{2, 1, 8};
  vec2 s = cam.worldToScreenPoint(p);
  Ray r = cam.screenPointToRay(s);
  vec3 toP = glm::normalize(p - r.origin);
  // Both vectors have unit length, so a dot product of 1 means they point the same way, and the
  // ray therefore passes through p.
  EXPECT_NEAR(glm::dot(toP, r.direction), 1.0f, 1e-5f);
  vec4 clip = cam.projectionMatrix(1280.0f / 720) * cam.viewMatrix() * vec4(p, 1);
  vec2 ndc = vec2(clip) / clip.w;
  EXPECT_NEAR((ndc.x + 1) / 2 * 1280, s.x, 0.05f);
  EXPECT_NEAR((ndc.y + 1) / 2 * 720, s.y, 0.05f);
}

TEST(Picking, ThroughARotatedOrthographicCamera) {
  EngineHarness h;
  std::vector<std::string> log;
  // A camera looking down at 45 degrees from the south-west, like the game's.
  quat rot = yawRotation(45) * glm::angleAxis(glm::radians(30.0f), vec3(1, 0, 0));
  // Backing off 20 units against the camera's own forward direction keeps the world origin at the
  // centre of the screen, whatever the rotation.
  auto& cam = makeCamera(h.engine, vec3(0, 0, 0) - (rot * vec3(0, 0, 1)) * 20.0f, rot, 6.0f);
  h.engine.setMainCamera(&cam);
  auto& a = makeBox(h.engine, "a", {0, 0, 0}, &log);
  auto& b = makeBox(h.engine, "b", {3, 0, 0}, &log);
  auto& c = makeBox(h.engine, "c", {0, 0, 3}, &log);
  (void)c;
  // Goes the whole way round: world position to pixel, pixel to ray, ray to collider. The result
  // is compared by address, so a hit on a neighbouring box fails the test, and nullptr stands for
  // no hit.
  auto hitAt = [&](const GameObject& o) -> GameObject* {
    auto hit = h.engine.pick(h.project(o.position()));
    return hit ? &hit->collider->gameObject() : nullptr;
  };
  EXPECT_EQ(hitAt(a), &a);
  EXPECT_EQ(hitAt(b), &b);
  EXPECT_EQ(hitAt(c), &c);
  // Nothing off the boxes.
  EXPECT_FALSE(h.engine.pick(h.project({-5, 0, -5})).has_value());
  // A hidden box is not picked.
  b.setActive(false);
  // The position can still be projected while b is hidden, so a null result shows that the pick
  // skipped b and found no other box behind that pixel.
  EXPECT_EQ(hitAt(b), nullptr);
}

TEST(Picking, NearestHitAndRotatedScaledColliders) {
  EngineHarness h;
  auto& near = h.engine.createObject("near");
  near.setPosition({0, 0, 2});
  auto& cn = near.addComponent<BoxCollider>();
  auto& far = h.engine.createObject("far");
  far.setPosition({0, 0, 5});
  far.addComponent<BoxCollider>();
  // The ray passes through both boxes. It enters the first at z = 2 - 0.5 = 1.5, a distance of
  // 11.5 from z = -10, and the second at 4.5, a distance of 14.5. The smaller distance must win.
  auto hit = h.engine.raycast(Ray{{0, 0, -10}, {0, 0, 1}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &cn);
  EXPECT_NEAR(hit->distance, 11.5f, 1e-4f);
  EXPECT_NEAR(hit->point.z, 1.5f, 1e-4f);
  // A long thin box turned by 90 degrees covers x = 2 only after the turn.
  auto& bar = h.engine.createObject("bar");
  auto& cb = bar.addComponent<BoxCollider>();
  // Unturned, the bar reaches only 0.1 to each side in x but 3 in z, so a ray at x = 2 passes
  // beside it.
  cb.size = {0.2f, 0.2f, 6.0f};
  bar.setPosition({0, 10, 0});
  Ray r{{2, 10, -10}, {0, 0, 1}};
  EXPECT_FALSE(cb.intersect(r).has_value());
  bar.setRotation(yawRotation(90));
  r = Ray{{2, 10, -10}, {0, 0, 1}};
  ASSERT_TRUE(cb.intersect(r).has_value());
  // After the turn the 6 unit side lies along x and the thin side along z. The ray enters at z =
  // -0.1, which is 9.9 from its start at -10.
  EXPECT_NEAR(*cb.intersect(r), 9.9f, 1e-3f);
  // Scale and an offset centre.
  bar.setRotation(quat(1, 0, 0, 0));
  bar.setLocalScale({10, 1, 1});
  cb.center = {0.5f, 0, 0};
  // The centre is scaled along with the size: local x from 0.4 to 0.6 becomes 4 to 6 in the world,
  // so 5.5 hits. Without the offset the bar would cover -1 to 1, and the ray at -0.5 below would
  // hit it.
  EXPECT_TRUE(cb.intersect(Ray{{5.5f, 10, -10}, {0, 0, 1}}).has_value());
  EXPECT_FALSE(cb.intersect(Ray{{-0.5f, 10, -10}, {0, 0, 1}}).has_value());
  // Behind the ray: no hit.
  EXPECT_FALSE(cn.intersect(Ray{{0, 0, 10}, {0, 0, 1}}).has_value());
}

TEST(Click, PressAndReleaseOverTheSameColliderClicksEveryEnabledComponent) {
  EngineHarness h;
  std::vector<std::string> log;
  auto& cam = makeCamera(h.engine, {0, 0, -10}, quat(1, 0, 0, 0));
  (void)cam;
  auto& a = makeBox(h.engine, "a", {0, 0, 0}, &log);
  // A second Recorder on the same object shows that a click goes to the object's components in
  // turn, not just to the first one found.
  addRecorder(a, log, "a2");
  auto& off = addRecorder(a, log, "off");
  off.enabled = false;
  // One frame lets the new objects start, and clearing the log afterwards leaves only what the tap
  // causes.
  h.runFrames(1);
  log.clear();
  h.tapObject(a);
  EXPECT_EQ(countOf(log, "a:clicked"), 1);
  EXPECT_EQ(countOf(log, "a2:clicked"), 1);
  EXPECT_EQ(countOf(log, "off:clicked"), 0);
}

TEST(Click, APressThatMovesToAnotherTargetIsNoClick) {
  EngineHarness h;
  std::vector<std::string> log;
  makeCamera(h.engine, {0, 0, -10}, quat(1, 0, 0, 0));
  auto& a = makeBox(h.engine, "a", {-2, 0, 0}, &log);
  auto& b = makeBox(h.engine, "b", {2, 0, 0}, &log);
  h.runFrames(1);
  // The boxes stand 4 units apart, so the press hits a and the release hits b. Neither may count
  // it as a click.
  h.drag(h.project(a.position()), h.project(b.position()), 5);
  EXPECT_EQ(countOf(log, "a:clicked"), 0);
  EXPECT_EQ(countOf(log, "b:clicked"), 0);
  // Away and back onto the same target is a click (judged at the release).
  h.drag(h.project(a.position()), h.project(a.position() + vec3(0.2f, 0, 0)), 5);
  // The shift of 0.2 stays within the box's half extent of 0.5, so press and release find the same
  // collider even though the finger moved.
  EXPECT_EQ(countOf(log, "a:clicked"), 1);
  // Pressed on nothing, released over b: no click.
  h.drag(h.project({0, 3, 0}), h.project(b.position()), 3);
  // The press at y = 3 is well above the boxes, whose tops are at 0.5. A release alone must not
  // click.
  EXPECT_EQ(countOf(log, "b:clicked"), 0);
  // A cancelled touch is no click.
  h.touchDown(h.project(a.position()));
  h.runFrames(1);
  h.touchCancel();
  h.runFrames(1);
  // The count is still the 1 from the short drag above, so the cancelled touch added nothing.
  EXPECT_EQ(countOf(log, "a:clicked"), 1);
}

TEST(Click, OnlyThePrimaryFingerClicks) {
  EngineHarness h;
  std::vector<std::string> log;
  makeCamera(h.engine, {0, 0, -10}, quat(1, 0, 0, 0));
  auto& a = makeBox(h.engine, "a", {-2, 0, 0}, &log);
  auto& b = makeBox(h.engine, "b", {2, 0, 0}, &log);
  h.runFrames(1);
  h.touchDown(h.project(a.position()), 0);
  h.runFrames(1);
  h.touchDown(h.project(b.position()), 1);
  h.runFrames(1);
  // Finger 1 goes down and up over b, which would be a full click for finger 0. It must neither
  // click b nor spoil the press that finger 0 still holds on a.
  h.touchUp(h.project(b.position()), 1);
  h.runFrames(1);
  EXPECT_EQ(countOf(log, "b:clicked"), 0);
  h.touchUp(h.project(a.position()), 0);
  h.runFrames(1);
  EXPECT_EQ(countOf(log, "a:clicked"), 1);
}

TEST(Click, HiddenObjectsGetNoClicks) {
  EngineHarness h;
  std::vector<std::string> log;
  makeCamera(h.engine, {0, 0, -10}, quat(1, 0, 0, 0));
  auto& a = makeBox(h.engine, "a", {0, 0, 0}, &log);
  h.runFrames(1);
  a.setActive(false);
  h.tap(h.project(a.position()));
  EXPECT_EQ(countOf(log, "a:clicked"), 0);
}

// The order of steps 2 and 3: a release is judged with the state that earlier
// frames' per-frame hooks left, before this frame's hooks run.
TEST(FrameOrder, AReleaseIsJudgedBeforePerFrameHooksRun) {
  EngineHarness h;
  std::vector<std::string> log;
  makeCamera(h.engine, {0, 0, -10}, quat(1, 0, 0, 0));
  auto& a = makeBox(h.engine, "a", {0, 0, 0}, &log);
  // Remembers whether the finger has moved since it went down. Only update() changes the flag, so
  // a click handler that reads it sees the value of the last update that ran before the click.
  struct Drag : Component {
    bool immobile = true;
    std::vector<std::string>* log;
    void update() override {
      // The pointer is null when the finger is not on the screen, so both tests check it first.
      const Touch* t = engine().input().touch(0);
      if (t && t->phase == TouchPhase::Moved) immobile = false;
      if (t && t->phase == TouchPhase::Began) immobile = true;
      log->push_back(std::string("update:") + (immobile ? "immobile" : "moved"));
    }
  };
  auto& d = h.engine.createObject("drag").addComponent<Drag>();
  d.log = &log;
  auto* dp = &d;
  a.getComponent<Recorder>()->onClicked = [&log, dp] {
    log.push_back(std::string("click-sees:") + (dp->immobile ? "immobile" : "moved"));
  };
  a.getComponent<Recorder>()->log = nullptr;  // only the drag and the click speak
  h.runFrames(1);
  log.clear();
  vec2 p = h.project(a.position());
  h.touchDown(p);
  h.runFrames(1);
  h.touchUp(p);
  h.runFrames(1);
  // The first entry is from the press frame. In the release frame the click comes before the
  // update; if hooks ran first, the last two entries would change places.
  EXPECT_EQ(log, (std::vector<std::string>{"update:immobile", "click-sees:immobile",
                                           "update:immobile"}));
  // A press that moved in an earlier frame: the click sees the flag that frame left.
  log.clear();
  h.touchDown(p);
  h.runFrames(1);
  // Three pixels are about 0.04 units at this camera size, so the finger is still over a and the
  // release still counts as a click.
  h.touchMove(p + vec2(3, 0));
  h.runFrames(1);
  h.touchUp(p + vec2(3, 0));
  h.runFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"update:immobile", "update:moved", "click-sees:moved",
                                           "update:moved"}));
}

TEST(FrameOrder, StepsRunInTheDocumentedOrder) {
  EngineHarness h;
  std::vector<std::string> log;
  makeCamera(h.engine, {0, 0, -10}, quat(1, 0, 0, 0));
  auto& a = makeBox(h.engine, "a", {0, 0, 0}, &log);
  auto& r = *a.getComponent<Recorder>();
  h.runFrames(1);
  vec2 p = h.project(a.position());
  h.touchDown(p);
  h.runFrames(1);
  log.clear();
  // A sequence waiting a frame, a tween ending this frame, a destroy request.
  auto seq = [&]() -> Sequence {
    // The first step runs up to here as soon as the sequence is started, so the rest is due in the
    // frame under test.
    co_await nextFrame();
    log.push_back("sequence");
  };
  r.startSequence(seq());
  auto& t = h.engine.createObject("t");
  // With a duration of 0 the tween ends in the next frame's tween step, and its callback marks
  // that step in the log.
  h.engine.tweenPosition(t, {1, 0, 0}, 0.0, [&] { log.push_back("tween"); });
  struct Dtor : Component {
    std::vector<std::string>* log;
    // The destructor is the marker for the moment the object is really freed, as opposed to the
    // moment destroy() is called.
    ~Dtor() override { log->push_back("destroyed"); }
  };
  auto& victim = h.engine.createObject("victim");
  victim.addComponent<Dtor>().log = &log;
  victim.destroy();
  h.touchUp(p);
  h.runFrames(1);
  // One entry for each step: click, update, sequence, tween, then freeing. The requests were made
  // in a different order, so the log reflects the engine's order and not theirs.
  EXPECT_EQ(log, (std::vector<std::string>{"a:clicked", "a:update", "sequence", "tween",
                                           "destroyed"}));
}

TEST(Harness, TapWorldAndHold) {
  EngineHarness h;
  std::vector<std::string> log;
  makeCamera(h.engine, {0, 0, -10}, quat(1, 0, 0, 0));
  auto& a = makeBox(h.engine, "a", {1, 1, 0}, &log);
  h.runFrames(1);
  h.tapWorld({1, 1, 0});
  EXPECT_EQ(countOf(log, "a:clicked"), 1);
  struct Held : Component {
    int stationary = 0;
    void update() override {
      if (auto* t = engine().input().touch(0); t && t->phase == TouchPhase::Stationary) ++stationary;
    }
  };
  auto& held = a.addComponent<Held>();
  // Held was added after the first tap, so it gets a frame to start before the hold is measured.
  h.runFrames(1);
  const auto before = h.engine.frameCount();
  h.hold(h.project(a.position()), 1.0);
  EXPECT_EQ(h.engine.frameCount() - before, 32u);  // down, 30 held, up
  EXPECT_EQ(held.stationary, 30);
  // One click from the tap and one from the hold: a long press that stays on its target still
  // clicks.
  EXPECT_EQ(countOf(log, "a:clicked"), 2);
}
