#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "test_util.hpp"

using namespace qh;
using namespace qh::test;

TEST(Scene, ReloadRebuildsAndKeepsDontDestroyOnLoadRoots) {
  EngineHarness h;
  int builds = 0;
  std::vector<std::string> log;
  h.engine.registerScene("Main", [&](Engine& e) {
    ++builds;
    auto& a = e.createObject("a");
    addRecorder(a, log, "a" + std::to_string(builds));
    e.createObject("child", &a);
  });
  h.engine.loadScene("Main");
  EXPECT_EQ(h.engine.sceneName(), "Main");
  auto& keep = h.engine.createObject("keep");
  keep.dontDestroyOnLoad();
  EXPECT_TRUE(keep.keptOnLoad());
  Handle<GameObject> oldA = h.find("a")->handle();
  h.engine.tweenPosition(*oldA, {5, 5, 5}, 1.0);
  h.runFrames(1);
  log.clear();
  h.engine.requestLoadScene("Main");
  EXPECT_TRUE(oldA);  // at the end of the frame
  h.runFrames(1);
  EXPECT_FALSE(oldA);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(h.engine.objectCount(), 3u);  // keep, a, child
  EXPECT_EQ(h.engine.roots().front(), &keep);
  GameObject* newA = h.find("a");
  ASSERT_NE(newA, nullptr);
  EXPECT_FALSE(h.engine.isTweening(*newA, TweenProperty::Position));
  // The old a updated in its last frame, the new one was created and shown at
  // the reload and starts in the next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a1:update", "a2:created", "a2:shown"}));
  h.runFrames(1);
  EXPECT_EQ(log.back(), "a2:update");
}

TEST(Scene, LoadSceneInsideAFrameWaitsForTheEndOfTheFrame) {
  EngineHarness h;
  int builds = 0;
  h.engine.registerScene("S", [&](Engine& e) {
    ++builds;
    auto& r = e.createObject("o").addComponent<Recorder>();
    r.onUpdate = [&e] { e.loadScene("S"); };
  });
  h.engine.loadScene("S");
  h.runFrames(1);  // start; update asks for a load
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(h.engine.objectCount(), 1u);
}

TEST(Scene, UnknownSceneBuildsNothing) {
  EngineHarness h;
  h.engine.createObject("x");
  h.engine.loadScene("Nope");
  EXPECT_EQ(h.engine.objectCount(), 0u);
  EXPECT_EQ(h.engine.sceneName(), "Nope");
}
