#pragma once
// EngineHarness: an Engine on the HeadlessPlatform with helpers that drive it the
// way a player does (touches, taps, drags, pinches, UI buttons by binding) and
// advance time at 30 frames per second. General: knows no game code. The game
// fixture (GameFixture) builds on it.
//
//   EngineHarness h;                        // 1280x720 screen, clock at 2026-01-01
//   h.engine.registerScene("S", build);
//   h.engine.loadScene("S");
//   h.runFrames(1);                         // start() runs in the first frame
//   h.tapObject(*h.find("Cube"));           // collider click
//   h.pressButton("buttonWall");            // UI button by binding
//   h.advance(2.0);                         // 60 frames
#include <string>
#include <string_view>

#include "engine/engine.hpp"
#include "platform/headless/headless.hpp"

namespace qh::test {

class EngineHarness {
 public:
  static constexpr int kFps = 30;
  static constexpr int kPrimaryFinger = 0;   // id of the finger taps and drags use
  static constexpr int kSecondFinger = 1;    // the other finger of a pinch

  // Screen size in pixels; the platform is attached before anything runs.
  explicit EngineHarness(int screenWidth = 1280, int screenHeight = 720);
  virtual ~EngineHarness() = default;
  EngineHarness(const EngineHarness&) = delete;
  EngineHarness& operator=(const EngineHarness&) = delete;

  // Declared in this order: the platform outlives the engine.
  HeadlessPlatform platform;
  Engine engine;

  // Time.
  void runFrames(int n = 1);          // n frames of 1/30 s
  void advance(double seconds);       // round(seconds * 30) frames
  // Frames until `condition` holds (checked before each frame), at most maxFrames;
  // true when it held.
  template <class F>
  bool runUntil(F condition, int maxFrames = 30 * 60) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      runFrames(1);
    }
    return condition();
  }

  // Raw touches: events only, no frame runs.
  void touchDown(vec2 screen, int finger = kPrimaryFinger);
  void touchMove(vec2 screen, int finger = kPrimaryFinger);
  void touchUp(vec2 screen, int finger = kPrimaryFinger);
  void touchCancel(int finger = kPrimaryFinger);

  // Gestures; each leaves no finger down and ends after the release frame.
  // Down in one frame, up in the next.
  void tap(vec2 screen);
  // Taps where the centre of the object's collider (or its position if it has none)
  // projects through the main camera. Fails the test if there is no main camera.
  void tapObject(const GameObject& obj);
  // Taps where a world point projects through the main camera.
  void tapWorld(vec3 world);
  // Presses at `screen`, holds it for `seconds` (frames at 30 fps), releases (a frame).
  void hold(vec2 screen, double seconds);
  // Down at `from` (a frame), `frames` frames moving evenly to `to`, up (a frame).
  void drag(vec2 from, vec2 to, int frames = 10);
  // Two fingers on a horizontal line through `centre`, from startDistance to
  // endDistance apart over `frames` frames (down a frame, moves, up a frame).
  void pinch(vec2 centre, float startDistance, float endDistance, int frames = 10);
  // Taps the centre of the shown UIButton whose `binding` equals `binding`. Adds a
  // test failure (and taps nothing) if there is none, or if another UI element
  // would take the tap there. Returns whether it tapped.
  bool pressButton(std::string_view binding);

  // Lookup.
  GameObject* find(std::string_view name) const;        // first object by name, depth-first
  GameObject* findPath(std::string_view path) const;    // "Root/child/grandchild"
  UIButton* findButton(std::string_view binding) const; // the shown button with that binding
  // Screen point of a world point through the main camera ({-1,-1} without one).
  vec2 project(vec3 world) const;
  // Centre of a UI element's rect on screen.
  static vec2 rectCentre(const UIRect& rect);
};

}  // namespace qh::test
