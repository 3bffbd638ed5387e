// Mouse and wheel through the desktop's event mapping drive the real game's camera.
#include <gtest/gtest.h>

#include "platform/sdl/input_mapper.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

// Feeds hand-made SDL mouse events through the desktop mapper into a running game and checks how
// the camera responds. Events go in through send(), and frames() then lets the mapper and the game
// take turns, so nothing is checked before those frames have run. The wheel must change the
// camera's size, and a drag must move its rig without placing a piece.
class DesktopControls : public GameFixture {
 protected:
  desktop::InputMapper mapper;
  void SetUp() override {
    bootReturning();
    // Window and drawable get the same size, so a mouse position is already in screen pixels.
    mapper.setSizes(h().engine.screen().width, h().engine.screen().height, h().engine.screen().width,
                    h().engine.screen().height);
  }
  void send(SDL_Event e) { mapper.handle(e, h().engine.input()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      mapper.beginFrame(h().engine.input());
      h().runFrames(1);
    }
  }
  // Window coordinates of a point over the open town (y down, as SDL has them).
  void mouseTo(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    send(e);
  }
  float cameraSize() { return h().engine.mainCamera()->orthographicSize; }
};

TEST_F(DesktopControls, TheWheelZoomsTheCamera) {
  struct Case {
    int notches;
    int sign;  // of the change in the camera's size
  };
  for (Case c : {Case{2, -1}, Case{-3, 1}}) {
    mouseTo(560, 400);
    frames(1);
    float before = cameraSize();
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = c.notches;
    send(e);
    // Enough frames for the wheel's two fingers to go down, move, lift and be gone.
    frames(4);
    float after = cameraSize();
    // The two comparisons give -1, 0 or 1, so an unchanged size fails both cases.
    EXPECT_EQ((after > before) - (after < before), c.sign) << c.notches << ": " << before << " -> " << after;
    EXPECT_EQ(h().engine.input().touchCount(), 0) << "the pinch's fingers are lifted";
  }
}

TEST_F(DesktopControls, AMouseDragMovesTheCameraAndIsNoTap) {
  GameObject* rig = find("CameraRig");
  ASSERT_NE(rig, nullptr);
  const vec3 start = rig->position();
  // With a wall chosen, a press mistaken for a tap could build.
  ASSERT_TRUE(pressButton("buttonWall"));
  const int crowns = admin().economy.crowns;
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 560;
  down.button.y = 400;
  send(down);
  frames(1);
  for (int i = 1; i <= 10; ++i) {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 560 + 20 * i;
    m.motion.y = 400;
    send(m);
    frames(1);
  }
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  // 760 is where the last motion ended: 560 + 20 * 10.
  up.button.x = 760;
  send(up);
  frames(2);
  EXPECT_GT(glm::length(rig->position() - start), 0.1f);
  h().advance(2.1);
  EXPECT_EQ(admin().economy.crowns, crowns) << "a drag builds nothing";
}

}  // namespace
}  // namespace qh::test
