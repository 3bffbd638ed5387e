/*
 * Turns touches, gestures and button presses into finger events on the engine's input and runs
 * frames between them. Gestures are built from the touch helpers and runFrames, so the engine gets
 * a frame to react to each step before the next is sent. The helpers that aim at an object, a
 * world point or a button first work out a screen point and then go through tap. When they can't,
 * they record a non-fatal test failure and return, so the calling test carries on.
 */
#include "support/engine_harness.hpp"

#include <gtest/gtest.h>

namespace qh::test {

// The member order in the class, not this list, guarantees that the platform exists when
// services() is called for the engine.
EngineHarness::EngineHarness(int screenWidth, int screenHeight)
    : platform(), engine(platform.services()) {
  platform.screenWidth = screenWidth;
  platform.screenHeight = screenHeight;
  platform.attach(engine);
}

void EngineHarness::runFrames(int n) { platform.step(engine, n, kFps); }
void EngineHarness::advance(double seconds) { platform.run(engine, seconds, kFps); }

void EngineHarness::touchDown(vec2 screen, int finger) { engine.input().fingerDown(finger, screen); }
void EngineHarness::touchMove(vec2 screen, int finger) { engine.input().fingerMove(finger, screen); }
void EngineHarness::touchUp(vec2 screen, int finger) { engine.input().fingerUp(finger, screen); }
void EngineHarness::touchCancel(int finger) { engine.input().fingerCancel(finger); }

void EngineHarness::tap(vec2 screen) {
  touchDown(screen);
  // Without this frame, press and release would both arrive before the same frame.
  runFrames(1);
  touchUp(screen);
  runFrames(1);
}

vec2 EngineHarness::project(vec3 world) const {
  Camera* cam = engine.mainCamera();
  if (!cam) return vec2(-1.0f);
  return cam->worldToScreenPoint(world);
}

void EngineHarness::tapObject(const GameObject& obj) {
  if (!engine.mainCamera()) {
    ADD_FAILURE() << "tapObject(" << obj.name() << "): no main camera";
    return;
  }
  vec3 world = obj.position();
  if (auto* col = obj.getComponent<BoxCollider>())
    world = vec3(obj.localToWorld() * vec4(col->center, 1.0f));
  tap(project(world));
}

void EngineHarness::tapWorld(vec3 world) {
  if (!engine.mainCamera()) {
    ADD_FAILURE() << "tapWorld: no main camera";
    return;
  }
  tap(project(world));
}

void EngineHarness::hold(vec2 screen, double seconds) {
  touchDown(screen);
  runFrames(1);
  // The press frame is extra: hold(p, 1.0) runs 1 + 30 frames with the finger down.
  advance(seconds);
  touchUp(screen);
  runFrames(1);
}

void EngineHarness::drag(vec2 from, vec2 to, int frames) {
  touchDown(from);
  runFrames(1);
  // Counting from 1 makes the last move land on `to`: 10 frames give t = 0.1 up to 1.0. With
  // `frames` at 0 the loop, and so the division, is skipped.
  for (int i = 1; i <= frames; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(frames);
    touchMove(glm::mix(from, to, t));
    runFrames(1);
  }
  touchUp(to);
  runFrames(1);
}

void EngineHarness::pinch(vec2 centre, float startDistance, float endDistance, int frames) {
  // `side` is -1 or 1: centre (640, 360) with d = 200 gives x = 540 and 740.
  auto at = [&](float d, int side) { return centre + vec2(side * d * 0.5f, 0.0f); };
  touchDown(at(startDistance, -1), kPrimaryFinger);
  touchDown(at(startDistance, 1), kSecondFinger);
  runFrames(1);
  for (int i = 1; i <= frames; ++i) {
    float d = glm::mix(startDistance, endDistance, static_cast<float>(i) / static_cast<float>(frames));
    // Both fingers move before the frame runs, so no frame sees a half-updated pinch.
    touchMove(at(d, -1), kPrimaryFinger);
    touchMove(at(d, 1), kSecondFinger);
    runFrames(1);
  }
  touchUp(at(endDistance, -1), kPrimaryFinger);
  touchUp(at(endDistance, 1), kSecondFinger);
  runFrames(1);
}

UIButton* EngineHarness::findButton(std::string_view binding) const { return engine.shownButton(binding); }

vec2 EngineHarness::rectCentre(const UIRect& rect) {
  vec4 r = rect.screenRect();
  return vec2((r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f);
}

bool EngineHarness::pressButton(std::string_view binding) {
  UIButton* button = findButton(binding);
  if (!button) {
    ADD_FAILURE() << "pressButton(\"" << binding << "\"): no shown button with that binding";
    return false;
  }
  GameObject& obj = button->gameObject();
  // The rect of the button's object, else of the first child with one.
  const UIRect* rect = obj.getComponentInChildren<UIRect>();
  if (!rect) {
    ADD_FAILURE() << "pressButton(\"" << binding << "\"): the button has no UIRect";
    return false;
  }
  vec2 p = rectCentre(*rect);
  // Asks what a press here would reach before any touch is sent, so a covered button fails without
  // its cover being pressed.
  GameObject* hit = engine.uiRaycast(p);
  if (engine.uiPressTarget(hit) != &obj) {
    ADD_FAILURE() << "pressButton(\"" << binding << "\"): at (" << p.x << ", " << p.y << ") the tap "
                  << (hit ? "would hit \"" + hit->name() + "\"" : std::string("hits no UI element"))
                  << " instead of \"" << obj.name() << "\"";
    return false;
  }
  tap(p);
  return true;
}

GameObject* EngineHarness::find(std::string_view name) const { return engine.findObject(name); }

GameObject* EngineHarness::findPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (GameObject* r : engine.roots()) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r;
    // Roots may share a name, so a miss under one moves on to the next. "A/b/c" looks for "b/c"
    // under each root named "A".
    if (GameObject* f = r->find(path.substr(slash + 1))) return f;
  }
  return nullptr;
}

}  // namespace qh::test
