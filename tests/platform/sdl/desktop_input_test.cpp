// SDL events in the engine's terms: fingers, pinches and the keys that turn the camera.
#include <gtest/gtest.h>

#include "engine/input.hpp"
#include "platform/sdl/input_mapper.hpp"

namespace qh::desktop {
namespace {

// Checks how the mapper turns SDL events into the engine's touches, pointer and window actions.
// The small builders make zeroed events with just the fields a test needs, and a Rig pairs one
// mapper with one Input. Events are handled first, and a frame must then run before the touches
// are read, since phases such as Began, Moved and Ended show one frame at a time. The mouse acts
// as one finger, the wheel as a two-finger pinch, and keys come back as actions without any touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

// With SDL_MOUSEWHEEL_FLIPPED the sign of y is reversed, so the same y must give the opposite
// pinch.
SDL_Event wheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = direction;
  return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's window
// points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

struct Rig {
  InputMapper mapper;
  Input input;
  // Window 640x360 points on a drawable of 1280x720 pixels (a high-DPI screen).
  Rig() { mapper.setSizes(640, 360, 1280, 720); }
  // The mapper goes first so that what it adds for this frame, such as the next step of a pinch,
  // is in place when the input begins the frame.
  void frame() {
    mapper.beginFrame(input);
    input.beginFrame();
  }
};

TEST(MouseAsFinger, PressDragReleaseIsOneFingerInScreenPixels) {
  Rig r;
  r.mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 60), r.input);
  r.frame();
  ASSERT_EQ(r.input.touchCount(), 1);
  EXPECT_EQ(r.input.touch(0)->phase, TouchPhase::Began);
  // Points to pixels, y flipped to grow upward.
  EXPECT_FLOAT_EQ(r.input.touch(0)->position.x, 200.0f);
  // Window y 60 is pixel 120 from the top, so 600 from the bottom.
  EXPECT_FLOAT_EQ(r.input.touch(0)->position.y, 720.0f - 120.0f);

  r.mapper.handle(mouseMotion(110, 60), r.input);
  r.frame();
  ASSERT_EQ(r.input.touchCount(), 1);
  EXPECT_EQ(r.input.touch(0)->phase, TouchPhase::Moved);
  // Ten window points are twenty pixels on this drawable.
  EXPECT_FLOAT_EQ(r.input.touch(0)->deltaPosition.x, 20.0f);

  r.mapper.handle(mouseButton(SDL_MOUSEBUTTONUP, 110, 60), r.input);
  r.frame();
  // A lifted finger is still reported for one frame, as Ended, and is gone in the next.
  ASSERT_EQ(r.input.touchCount(), 1);
  EXPECT_EQ(r.input.touch(0)->phase, TouchPhase::Ended);
  r.frame();
  EXPECT_EQ(r.input.touchCount(), 0);
}

TEST(MouseAsFinger, EventsThatAreNotAPress) {
  struct Case {
    const char* name;
    SDL_Event event;
  };
  const Case cases[] = {
      {"right button", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)},
      {"touch-made mouse", mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
      {"hover", mouseMotion(30, 40)},
      {"release without press", mouseButton(SDL_MOUSEBUTTONUP, 10, 10)},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh rig, so a press left over from one cannot hide or cause a touch in
    // the next.
    Rig r;
    r.mapper.handle(c.event, r.input);
    r.frame();
    EXPECT_EQ(r.input.touchCount(), 0) << c.name;
  }
  // A hover makes no touch, yet the pointer position must still follow the mouse, scaled and
  // flipped like a finger.
  Rig r;
  r.mapper.handle(mouseMotion(30, 40), r.input);
  r.frame();
  EXPECT_FLOAT_EQ(r.input.pointerPosition().x, 60.0f);
  EXPECT_FLOAT_EQ(r.input.pointerPosition().y, 720.0f - 80.0f);
}

// The button's release may never reach a window that lost focus. The held finger therefore ends as
// Canceled, not Ended, and the mapper forgets the press.
TEST(MouseAsFinger, LosingFocusCancelsAHeldPress) {
  Rig r;
  r.mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 60), r.input);
  r.frame();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  r.mapper.handle(e, r.input);
  r.frame();
  ASSERT_EQ(r.input.touchCount(), 1);
  EXPECT_EQ(r.input.touch(0)->phase, TouchPhase::Canceled);
  EXPECT_FALSE(r.mapper.mouseDown());
}

// Distance between the two touches after the frame in which they moved.
float pinchDistanceChange(Rig& r) {
  // The wheel event must already have been handled. Its pinch then plays out over the next frames:
  // down, moved, up, gone.
  r.frame();  // fingers down
  EXPECT_EQ(r.input.touchCount(), 2);
  r.frame();  // fingers moved
  EXPECT_EQ(r.input.touchCount(), 2);
  // Stops here when the pinch is not there, as the lines below dereference both touches.
  if (r.input.touchCount() != 2) return 0;
  const Touch& a = *r.input.touch(0);
  const Touch& b = *r.input.touch(1);
  EXPECT_EQ(a.phase, TouchPhase::Moved);
  // Taking each finger's delta off its position gives where it stood a frame earlier, so the old
  // distance needs no saved copy.
  float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
  float after = glm::length(a.position - b.position);
  r.frame();  // fingers up
  EXPECT_EQ(r.input.touchCount(), 2);
  EXPECT_EQ(r.input.touch(0)->phase, TouchPhase::Ended);
  r.frame();
  EXPECT_EQ(r.input.touchCount(), 0);
  // Positive when the fingers spread, negative when they close.
  return after - before;
}

TEST(WheelAsPinch, WheelUpSpreadsTwoFingersAndWheelDownClosesThem) {
  struct Case {
    int y;
    Uint32 direction;
    float sign;
  };
  for (Case c : {Case{1, SDL_MOUSEWHEEL_NORMAL, 1.0f}, Case{-2, SDL_MOUSEWHEEL_NORMAL, -1.0f},
                 Case{1, SDL_MOUSEWHEEL_FLIPPED, -1.0f}}) {
    Rig r;
    r.mapper.handle(mouseMotion(320, 180), r.input);
    r.mapper.handle(wheel(c.y, c.direction), r.input);
    float change = pinchDistanceChange(r);
    EXPECT_GT(change * c.sign, 0.0f) << c.y;
    // The change grows with the notches: y = -2 must close the fingers by twice
    // kPinchPixelsPerStep.
    EXPECT_NEAR(std::abs(change), InputMapper::kPinchPixelsPerStep * std::abs(c.y), 0.01f);
  }
}

TEST(WheelAsPinch, CentredOnTheMouseAndNeverUnderAHeldButton) {
  Rig r;
  r.mapper.handle(mouseMotion(320, 180), r.input);
  r.mapper.handle(wheel(1), r.input);
  r.frame();
  ASSERT_EQ(r.input.touchCount(), 2);
  // The mouse is at the window's centre, 320, 180 in points, so the midpoint must be 640, 360 in
  // pixels.
  vec2 mid = 0.5f * (r.input.touch(0)->position + r.input.touch(1)->position);
  EXPECT_FLOAT_EQ(mid.x, 640.0f);
  EXPECT_FLOAT_EQ(mid.y, 360.0f);

  Rig held;
  held.mapper.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100), held.input);
  held.mapper.handle(wheel(1), held.input);
  held.frame();
  // The one touch is the held button's own finger; a pinch on top of it would have made three.
  EXPECT_EQ(held.input.touchCount(), 1);
}

TEST(TouchScreen, FingersKeepTheirOwnIds) {
  Rig r;
  r.mapper.handle(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f), r.input);
  r.mapper.handle(finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f), r.input);
  r.frame();
  ASSERT_EQ(r.input.touchCount(), 2);
  EXPECT_NE(r.input.touch(0)->id, r.input.touch(1)->id);
  // A quarter of the 1280 pixel width is 320, and half of the 720 pixel height is 360 whichever
  // way y grows.
  EXPECT_FLOAT_EQ(r.input.touch(0)->position.x, 320.0f);
  EXPECT_FLOAT_EQ(r.input.touch(0)->position.y, 360.0f);
  r.mapper.handle(finger(SDL_FINGERMOTION, 78, 0.75f, 0.25f), r.input);
  r.mapper.handle(finger(SDL_FINGERUP, 77, 0.25f, 0.5f), r.input);
  r.frame();
  ASSERT_EQ(r.input.touchCount(), 2);
  // The order of the touches is not relied on. Finger 78 stays at x = 960 and 77 at x = 320, so
  // 600 tells them apart.
  for (int i = 0; i < 2; ++i) {
    const Touch& t = *r.input.touch(i);
    if (t.position.x > 600) {
      EXPECT_EQ(t.phase, TouchPhase::Moved);
      // From half to a quarter of the way down is a move up, 360 to 540 pixels, so the delta is
      // +180.
      EXPECT_FLOAT_EQ(t.deltaPosition.y, 180.0f);
    } else {
      EXPECT_EQ(t.phase, TouchPhase::Ended);
    }
  }
}

TEST(Keys, TurnTheCameraSwitchFullscreenAndStepTheHistory) {
  struct Case {
    SDL_Event event;
    WindowAction action;
  };
  // Actions come on the first press, and the turning keys also report their release so that a turn
  // can stop. Undo and redo need Ctrl, on either side, and Shift turns Ctrl+Z into redo.
  const Case cases[] = {
      {key(SDL_KEYDOWN, SDLK_q), WindowAction::RotateLeftDown},
      {key(SDL_KEYUP, SDLK_q), WindowAction::RotateLeftUp},
      {key(SDL_KEYDOWN, SDLK_LEFT), WindowAction::RotateLeftDown},
      {key(SDL_KEYDOWN, SDLK_e), WindowAction::RotateRightDown},
      {key(SDL_KEYUP, SDLK_RIGHT), WindowAction::RotateRightUp},
      {key(SDL_KEYDOWN, SDLK_e, 1), WindowAction::None},  // auto-repeat
      {key(SDL_KEYDOWN, SDLK_F11), WindowAction::ToggleFullscreen},
      {key(SDL_KEYUP, SDLK_F11), WindowAction::None},
      {key(SDL_KEYDOWN, SDLK_a), WindowAction::None},
      {key(SDL_KEYDOWN, SDLK_z, 0, KMOD_LCTRL), WindowAction::Undo},
      {key(SDL_KEYDOWN, SDLK_z, 0, KMOD_RCTRL | KMOD_LSHIFT), WindowAction::Redo},
      {key(SDL_KEYDOWN, SDLK_y, 0, KMOD_LCTRL), WindowAction::Redo},
      {key(SDL_KEYUP, SDLK_z, 0, KMOD_LCTRL), WindowAction::None},
      {key(SDL_KEYDOWN, SDLK_z), WindowAction::None},
  };
  for (const auto& c : cases) {
    Rig r;
    EXPECT_EQ(r.mapper.handle(c.event, r.input), c.action) << c.event.key.keysym.sym;
    r.frame();
    // Keys must not leak into the touches, or turning the camera could also tap the town.
    EXPECT_EQ(r.input.touchCount(), 0);
  }
  Rig r;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(r.mapper.handle(quit, r.input), WindowAction::Quit);
}

}  // namespace
}  // namespace qh::desktop
