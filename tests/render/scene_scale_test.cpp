// The 3D scene's pixels per point on a slow phone, from the display's frame
// callbacks: down a step after a second of slow frames, never below one pixel
// a point, back up after seconds of headroom, later each time a step up had to
// be taken back.
#include <gtest/gtest.h>

#include "render/scene_scale.hpp"

namespace qh::render {
namespace {

// `seconds` of display callbacks at `hz`, a game frame on every `every`-th.
float play(SceneScale& s, double seconds, double hz, int every, float screen) {
  float r = s.ratio(screen);
  const int n = static_cast<int>(seconds * hz + 0.5);
  for (int i = 0; i < n; ++i) r = s.callback(1.0 / hz, i % every == 0, screen);
  return r;
}

// Each row: screen ratio, then the ratio after each further second of 20 game
// frames a second (a frame every callback at 20 Hz).
struct SlowCase {
  float screen;
  std::vector<float> after;
};

TEST(SceneScale, SlowFramesStepDownASecondAtATimeToOnePixelAPoint) {
  const SlowCase cases[] = {
      {3.0f, {1.5f, 1.0f, 1.0f}},
      {2.0f, {1.5f, 1.0f, 1.0f}},
      {1.5f, {1.0f, 1.0f}},
      {1.25f, {1.0f, 1.0f}},
      {1.0f, {1.0f, 1.0f}},
      {0.75f, {0.75f}},
  };
  for (const SlowCase& c : cases) {
    SceneScale s(30);
    EXPECT_FLOAT_EQ(s.ratio(c.screen), std::min(c.screen, 2.0f)) << c.screen;
    for (size_t i = 0; i < c.after.size(); ++i)
      EXPECT_FLOAT_EQ(play(s, 1.0, 20, 1, c.screen), c.after[i]) << c.screen << " second " << i + 1;
  }
}

TEST(SceneScale, TheGamesOwnRateOrAShortDipKeepsTheScale) {
  SceneScale s(30);
  // 30 game frames a second on a 60 Hz display, then on a 30 Hz one.
  EXPECT_FLOAT_EQ(play(s, 5.0, 60, 2, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(play(s, 5.0, 30, 1, 3.0f), 2.0f);
  // Half a second slow, then well again: no second of slow frames.
  play(s, 0.2, 20, 1, 3.0f);
  EXPECT_FLOAT_EQ(play(s, 2.0, 60, 2, 3.0f), 2.0f);
  // A page in the background: one long gap is no slow frame.
  EXPECT_FLOAT_EQ(s.callback(30.0, true, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(play(s, 2.0, 60, 2, 3.0f), 2.0f);
}

TEST(SceneScale, HeadroomStepsBackUpLaterEachTimeItWasTakenBack) {
  SceneScale s(30);
  play(s, 2.0, 20, 1, 3.0f);
  ASSERT_FLOAT_EQ(s.ratio(3.0f), 1.0f);
  // Every game frame while the display's callbacks come at 60 Hz: headroom.
  // No headroom while the frames take all their time (30 Hz callbacks).
  EXPECT_FLOAT_EQ(play(s, 10.0, 30, 1, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(play(s, 2.0, 60, 2, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(play(s, 1.0, 60, 2, 3.0f), 1.5f);
  // The step up was too much: back down, and the next wait is twice as long.
  EXPECT_FLOAT_EQ(play(s, 1.0, 20, 1, 3.0f), 1.0f);
  EXPECT_DOUBLE_EQ(s.upWait(), 2 * SceneScale::kFirstUpWait);
  EXPECT_FLOAT_EQ(play(s, 5.0, 60, 2, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(play(s, 1.0, 60, 2, 3.0f), 1.5f);
  EXPECT_FLOAT_EQ(play(s, 6.0, 60, 2, 3.0f), 2.0f);
  // Taken back each time: it never waits more than a minute.
  for (int i = 0; i < 10; ++i) {
    EXPECT_FLOAT_EQ(play(s, 1.0, 20, 1, 3.0f), 1.5f);
    EXPECT_FLOAT_EQ(play(s, s.upWait(), 60, 2, 3.0f), 2.0f);
  }
  EXPECT_DOUBLE_EQ(s.upWait(), SceneScale::kLongestUpWait);
}

}  // namespace
}  // namespace qh::render
