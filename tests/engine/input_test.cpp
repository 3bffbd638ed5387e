// Input phases, movement and the pointer.
#include <gtest/gtest.h>

#include "engine/engine.hpp"

using namespace qh;

// Each step sends at most one finger event and then opens a frame, whose phase and delta are
// checked.
TEST(Input, PhasesOfATouch) {
  Input in;
  in.fingerDown(7, {10, 10});
  in.beginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Began);
  EXPECT_EQ(in.touch(0)->id, 7);
  EXPECT_EQ(in.touch(0)->deltaPosition, vec2(0));
  EXPECT_EQ(in.primaryId(), 7);
  in.beginFrame();
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Stationary);
  in.fingerMove(7, {15, 12});
  in.beginFrame();
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Moved);
  // The delta runs from the position in the previous frame: (15, 12) - (10, 10) = (5, 2).
  EXPECT_EQ(in.touch(0)->deltaPosition, vec2(5, 2));
  EXPECT_EQ(in.pointerPosition(), vec2(15, 12));
  in.beginFrame();
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Stationary);
  EXPECT_EQ(in.touch(0)->deltaPosition, vec2(0));
  in.fingerUp(7, {16, 12});
  in.beginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Ended);
  // The release carries a position of its own, so its last step from (15, 12) to (16, 12) still
  // counts as movement.
  EXPECT_EQ(in.touch(0)->deltaPosition, vec2(1, 0));
  EXPECT_EQ(in.pointerPosition(), vec2(16, 12));
  // An ended touch stays listed for one frame so that it can be seen, and is dropped by the next
  // beginFrame.
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.touch(0), nullptr);
  EXPECT_EQ(in.touch(-1), nullptr);
  EXPECT_EQ(in.primaryId(), -1);
  EXPECT_EQ(in.pointerPosition(), vec2(16, 12));  // the last known position
}

TEST(Input, DownAndUpBetweenTwoFramesStillBeginsThenEnds) {
  Input in;
  in.fingerDown(0, {1, 1});
  in.fingerUp(0, {1, 1});
  // Both events fall before this frame, but a touch shows one phase per frame. Began comes first
  // and the release waits for the next frame, so a quick tap is not lost.
  in.beginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Began);
  in.beginFrame();
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Ended);
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, CancelShowsOnceAsCanceled) {
  Input in;
  in.fingerDown(0, {1, 1});
  in.beginFrame();
  in.fingerCancel(0);
  in.beginFrame();
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Canceled);
  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, PrimaryIsTheFirstFingerAndPointerFollowsIt) {
  Input in;
  in.fingerDown(3, {1, 1});
  in.beginFrame();
  in.fingerDown(4, {9, 9});
  in.beginFrame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.touch(0)->id, 3);
  EXPECT_EQ(in.touch(1)->phase, TouchPhase::Began);
  EXPECT_EQ(in.primaryId(), 3);
  EXPECT_EQ(in.pointerPosition(), vec2(1, 1));
  in.fingerUp(3, {1, 1});
  // The first frame shows finger 3 as Ended, still in the list. The second drops it, and only then
  // is finger 4 the primary one.
  in.beginFrame();
  in.beginFrame();
  EXPECT_EQ(in.primaryId(), 4);
  EXPECT_EQ(in.pointerPosition(), vec2(9, 9));
}

TEST(Input, HoverMovesThePointerOnlyWithoutTouches) {
  Input in;
  EXPECT_FALSE(in.hovering());
  in.pointerMove({50, 60});
  in.beginFrame();
  EXPECT_EQ(in.pointerPosition(), vec2(50, 60));
  EXPECT_TRUE(in.hovering());
  in.fingerDown(0, {5, 5});
  // With a finger down the mouse position must not win: the pointer stays at the touch, (5, 5).
  in.pointerMove({70, 70});
  in.beginFrame();
  EXPECT_EQ(in.pointerPosition(), vec2(5, 5));
  EXPECT_FALSE(in.hovering());
  // Released: the last touch is where the pointer rests until the mouse moves.
  in.fingerUp(0, {5, 5});
  in.beginFrame();
  in.beginFrame();
  EXPECT_FALSE(in.hovering());
  in.pointerMove({80, 80});
  EXPECT_TRUE(in.hovering());
}

TEST(Input, FingerDownAgainAfterReleaseIsANewTouch) {
  Input in;
  in.fingerDown(0, {1, 1});
  in.beginFrame();
  in.fingerUp(0, {1, 1});
  in.fingerDown(0, {2, 2});  // before the end was seen
  // The new press replaces the release that was waiting: one touch with the same id, starting over
  // at (2, 2), and no Ended in this frame.
  in.beginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0)->phase, TouchPhase::Began);
  EXPECT_EQ(in.touch(0)->position, vec2(2, 2));
}
