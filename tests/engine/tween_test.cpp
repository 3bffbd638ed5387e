#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "test_util.hpp"

using namespace qh;
using namespace qh::test;

TEST(Tween, LinearFromTheCurrentValueThenCompletion) {
  EngineHarness h;
  auto& o = h.engine.createObject("o");
  o.setPosition({0, 0, 0});
  std::vector<float> seenAtCompletion;
  h.engine.tweenPosition(o, {3, 0, 0}, 1.0, [&] { seenAtCompletion.push_back(o.position().x); });
  EXPECT_TRUE(h.engine.isTweening(o, TweenProperty::Position));
  EXPECT_FALSE(h.engine.isTweening(o, TweenProperty::Scale));
  h.runFrames(15);
  EXPECT_NEAR(o.position().x, 1.5f, 1e-4f);
  h.runFrames(15);
  EXPECT_FLOAT_EQ(o.position().x, 3.0f);
  ASSERT_EQ(seenAtCompletion.size(), 1u);
  EXPECT_FLOAT_EQ(seenAtCompletion[0], 3.0f);  // final value set before the callback
  EXPECT_FALSE(h.engine.isTweening(o, TweenProperty::Position));
  h.runFrames(5);
  EXPECT_EQ(seenAtCompletion.size(), 1u);
}

TEST(Tween, ANewTweenOfTheSamePropertyReplacesTheRunningOne) {
  EngineHarness h;
  auto& o = h.engine.createObject("o");
  int first = 0, second = 0, scaleDone = 0;
  h.engine.tweenPosition(o, {10, 0, 0}, 1.0, [&] { ++first; });
  h.engine.tweenScale(o, vec3(2), 0.5, [&] { ++scaleDone; });
  h.runFrames(15);  // halfway: x = 5
  h.engine.tweenPosition(o, {5, 10, 0}, 0.5, [&] { ++second; });
  h.runFrames(15);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(scaleDone, 1);  // the other property was not touched
  EXPECT_FLOAT_EQ(o.position().y, 10.0f);
  EXPECT_FLOAT_EQ(o.localScale().x, 2.0f);
  h.runFrames(30);
  EXPECT_EQ(first, 0);
}

TEST(Tween, WorldTargetUnderAParentAndChainedFromCompletion) {
  EngineHarness h;
  auto& p = h.engine.createObject("p");
  p.setPosition({100, 0, 0});
  p.setLocalScale(vec3(2));
  auto& o = h.engine.createObject("o", &p);
  bool back = false;
  h.engine.tweenPosition(o, {104, 0, 0}, 0.2, [&] {
    h.engine.tweenPosition(o, {100, 0, 0}, 0.2, [&] { back = true; });
  });
  h.runFrames(6);
  EXPECT_NEAR(o.position().x, 104.0f, 1e-4f);
  EXPECT_NEAR(o.localPosition().x, 2.0f, 1e-4f);
  EXPECT_TRUE(h.engine.isTweening(o, TweenProperty::Position));
  h.runFrames(6);
  EXPECT_TRUE(back);
  EXPECT_NEAR(o.position().x, 100.0f, 1e-4f);
}

TEST(Tween, VanishesWithItsObjectAndOnCancel) {
  EngineHarness h;
  auto& o = h.engine.createObject("o");
  int done = 0;
  h.engine.tweenScale(o, vec3(0), 0.5, [&] { ++done; });
  o.destroy();
  h.advance(1.0);
  EXPECT_EQ(done, 0);
  auto& q = h.engine.createObject("q");
  h.engine.tweenPosition(q, {1, 1, 1}, 0.5, [&] { ++done; });
  h.engine.tweenScale(q, vec3(3), 0.5, [&] { ++done; });
  h.engine.cancelTweens(q);
  EXPECT_FALSE(h.engine.isTweening(q, TweenProperty::Position));
  h.advance(1.0);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(q.position(), vec3(0));
}

TEST(Tween, ZeroDurationLandsInTheNextTweenStep) {
  EngineHarness h;
  auto& o = h.engine.createObject("o");
  bool done = false;
  h.engine.tweenPosition(o, {1, 2, 3}, 0.0, [&] { done = true; });
  EXPECT_FALSE(done);
  h.runFrames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(o.position(), vec3(1, 2, 3));
}
