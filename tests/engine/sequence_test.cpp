// Timed sequences: timing, ordering, nesting, cancellation.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "test_util.hpp"

using namespace qh;
using namespace qh::test;

namespace {

// Each log entry carries the frame in which it was written, such as "b@30", so one comparison
// checks both order and timing. The log is part of the component and is gone once its object is
// freed.
struct Seq : Component {
  std::vector<std::string> log;
  void put(const std::string& s) { log.push_back(s + "@" + std::to_string(engine().frameCount())); }

  Sequence waits(double s) {
    put("a");
    co_await wait(s);
    put("b");
  }
  Sequence frames(int n) {
    for (int i = 0; i < n; ++i) {
      put("f" + std::to_string(i));
      co_await nextFrame();
    }
    put("end");
  }
  Sequence inner(const std::string& name, double s) {
    put(name + "-in");
    co_await wait(s);
    put(name + "-out");
  }
  Sequence instant(const std::string& name) {
    put(name);
    co_return;
  }
  // Mixes a nested sequence that suspends, one that finishes without suspending and a plain wait,
  // to show in which frame the outer one goes on after each.
  Sequence outer() {
    put("outer-1");
    co_await inner("i1", 0.5);
    put("outer-2");
    co_await instant("i2");
    put("outer-3");
    co_await wait(0.1);
    put("outer-4");
  }
};

// Runs a sequence from update() at a chosen frame.
struct Starter : Component {
  std::function<void()> atUpdate;
  void update() override {
    if (atUpdate) {
      // The function is moved out and the member cleared before the call, so it runs once, and the
      // function may arm atUpdate again while it runs. The explicit nullptr matters because a
      // moved-from std::function has no specified state.
      auto f = std::move(atUpdate);
      atUpdate = nullptr;
      f();
    }
  }
};

}  // namespace

TEST(Sequence, FirstStepRunsInsideTheStartingCall) {
  EngineHarness h;
  auto& s = h.engine.createObject("o").addComponent<Seq>();
  s.startSequence(s.waits(1.0));
  ASSERT_EQ(s.log.size(), 1u);
  // Frame 0 means that no frame has run yet: the text was logged during startSequence itself.
  EXPECT_EQ(s.log[0], "a@0");
  EXPECT_EQ(h.engine.runningSequenceCount(), 1u);
  h.runFrames(29);
  // After 29 frames the time is 29/30 s, just short of the wait.
  EXPECT_EQ(s.log.size(), 1u);
  h.runFrames(1);
  ASSERT_EQ(s.log.size(), 2u);
  EXPECT_EQ(s.log[1], "b@30");  // time 1.0 reached in frame 30 (30 x 1/30 s)
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);
}

TEST(Sequence, NextFrameResumesInTheFollowingFrame) {
  EngineHarness h;
  auto& s = h.engine.createObject("o").addComponent<Seq>();
  s.startSequence(s.frames(3));
  h.runFrames(5);
  // The first entry is written by the start call, and each frame then resumes the loop once. After
  // the third resume the loop is over, so "end" comes in frame 3 and the last two frames add
  // nothing.
  EXPECT_EQ(s.log, (std::vector<std::string>{"f0@0", "f1@1", "f2@2", "end@3"}));
}

TEST(Sequence, UntilChecksTheConditionEveryFrame) {
  EngineHarness h;
  auto& o = h.engine.createObject("o");
  auto& s = o.addComponent<Seq>();
  bool flag = false;
  int checks = 0;
  auto seq = [&]() -> Sequence {
    co_await until([&] {
      ++checks;
      return flag;
    });
    s.put("done");
  };
  s.startSequence(seq());
  EXPECT_EQ(checks, 1);  // checked once at the co_await
  h.runFrames(3);
  // One check at the co_await and one in each of the three frames.
  EXPECT_EQ(checks, 4);
  EXPECT_TRUE(s.log.empty());
  flag = true;
  h.runFrames(1);
  EXPECT_EQ(s.log, (std::vector<std::string>{"done@4"}));
  // Already true: no suspension at all.
  s.log.clear();
  auto seq2 = [&]() -> Sequence {
    co_await until([] { return true; });
    s.put("now");
  };
  s.startSequence(seq2());
  // Still frame 4: a condition that already holds lets the sequence run on within the start call,
  // without costing a frame.
  EXPECT_EQ(s.log, (std::vector<std::string>{"now@4"}));
}

TEST(Sequence, NestedSequenceRunsAtOnceAndResumesTheOuter) {
  EngineHarness h;
  auto& s = h.engine.createObject("o").addComponent<Seq>();
  s.startSequence(s.outer());
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer-1@0", "i1-in@0"}));
  EXPECT_EQ(h.engine.runningSequenceCount(), 1u);  // one chain
  h.runFrames(15);                                  // t = 0.5
  // When the inner wait ends, the outer sequence resumes in the same frame and runs through i2 as
  // well, since that never suspends. It stops at its own wait of 0.1 s, which is 3 frames and ends
  // in frame 18.
  EXPECT_EQ(s.log, (std::vector<std::string>{"outer-1@0", "i1-in@0", "i1-out@15", "outer-2@15",
                                             "i2@15", "outer-3@15"}));
  h.runFrames(3);  // t = 0.6
  EXPECT_EQ(s.log.back(), "outer-4@18");
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);
}

TEST(Sequence, SequenceStartedInsideASequenceRunsItsFirstStepAtOnce) {
  EngineHarness h;
  auto& s = h.engine.createObject("o").addComponent<Seq>();
  auto parent = [&]() -> Sequence {
    s.put("p1");
    s.startSequence(s.waits(0.1));
    s.put("p2");
    co_await wait(0.2);
    s.put("p3");
  };
  s.startSequence(parent());
  EXPECT_EQ(s.log, (std::vector<std::string>{"p1@0", "a@0", "p2@0"}));
  // Unlike an awaited sequence, one begun with startSequence is a chain of its own. The parent
  // does not wait for it, and the two end separately, in frames 3 and 6.
  EXPECT_EQ(h.engine.runningSequenceCount(), 2u);
  h.runFrames(6);
  EXPECT_EQ(s.log, (std::vector<std::string>{"p1@0", "a@0", "p2@0", "b@3", "p3@6"}));
}

TEST(Sequence, OutlivesAnObjectItTouchedThroughAHandle) {
  EngineHarness h;
  auto& owner = h.engine.createObject("owner").addComponent<Seq>();
  auto& other = h.engine.createObject("other");
  Handle<GameObject> target = other.handle();
  bool sawEmpty = false, aliveInStep4 = false;
  // The handle is a parameter, so the coroutine holds its own copy across suspensions. A plain
  // reference to the object would dangle after frame 1, while the handle turns empty.
  auto seq = [&owner, &sawEmpty, &aliveInStep4](Handle<GameObject> t) -> Sequence {
    t->destroy();
    co_await nextFrame();
    aliveInStep4 = !t.empty();  // step 4 of frame 1; freed in its step 6
    co_await nextFrame();
    sawEmpty = t.empty();
    owner.put("after");
  };
  owner.startSequence(seq(target));
  EXPECT_FALSE(target.empty());  // destruction is deferred to the end of the frame
  h.runFrames(1);
  EXPECT_TRUE(target.empty());
  EXPECT_EQ(h.engine.findObject("other"), nullptr);
  EXPECT_TRUE(aliveInStep4);
  h.runFrames(1);
  EXPECT_TRUE(sawEmpty);
  EXPECT_EQ(owner.log, (std::vector<std::string>{"after@2"}));
}

TEST(Sequence, MayDestroyItsOwnOwner) {
  EngineHarness h;
  auto& obj = h.engine.createObject("self");
  auto& s = obj.addComponent<Seq>();
  std::vector<std::string> log;
  // The component comes in as a pointer parameter and is used only before the wait. The log is
  // outside the object, so it can still be read after the owner is gone.
  auto seq = [&log](Seq* me) -> Sequence {
    log.push_back("before");
    me->gameObject().destroy();
    log.push_back("still running");  // the object lives until the end of the frame
    co_await wait(0.5);
    log.push_back("never");
  };
  Handle<GameObject> hobj = obj.handle();
  s.startSequence(seq(&s));
  EXPECT_EQ(log, (std::vector<std::string>{"before", "still running"}));
  EXPECT_FALSE(hobj.empty());
  h.runFrames(1);
  EXPECT_TRUE(hobj.empty());
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);  // ended with its owner, frame freed
  // Runs well past the 0.5 s wait to show that the ended sequence is not resumed late.
  h.advance(1.0);
  EXPECT_EQ(log.size(), 2u);
}

TEST(Sequence, DestroyingTheOwnerEndsItsSequencesAtTheEndOfTheFrame) {
  EngineHarness h;
  auto& obj = h.engine.createObject("o");
  auto& child = h.engine.createObject("child", &obj);
  auto& s = child.addComponent<Seq>();
  s.startSequence(s.frames(100));
  std::vector<std::string>* log = &s.log;
  size_t before = log->size();
  // The sequence belongs to a component of the child, so this checks that destroying a parent also
  // ends what runs on its descendants.
  obj.destroy();  // the parent: the subtree goes
  h.runFrames(1);
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);
  EXPECT_EQ(h.engine.objectCount(), 0u);
  (void)before;
}

TEST(Sequence, StopSequenceEndsItAtOnceAndStopAllEndsEveryOne) {
  EngineHarness h;
  auto& s = h.engine.createObject("o").addComponent<Seq>();
  SequenceId a = s.startSequence(s.waits(0.1));
  SequenceId b = s.startSequence(s.waits(0.1));
  s.startSequence(s.waits(0.1));
  EXPECT_TRUE(a);
  EXPECT_FALSE(a == b);
  s.stopSequence(a);
  // No frame has run since the stop, so the count falls from 3 to 2 within the call itself.
  EXPECT_EQ(h.engine.runningSequenceCount(), 2u);
  s.stopAllSequences();
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);
  h.advance(1.0);
  EXPECT_EQ(s.log.size(), 3u);  // only the three first steps
}

TEST(Sequence, StoppingItselfEndsAtItsNextSuspension) {
  EngineHarness h;
  auto& s = h.engine.createObject("o").addComponent<Seq>();
  SequenceId self{};
  auto seq = [&]() -> Sequence {
    co_await nextFrame();
    // The sequence is running while it stops itself, and a coroutine's frame can't be freed under
    // its own running code. It is therefore ended at the next co_await, and the text after this
    // call is still logged.
    s.stopAllSequences();
    s.put("goes on to the next suspension");
    co_await nextFrame();
    s.put("never");
  };
  self = s.startSequence(seq());
  h.runFrames(3);
  EXPECT_EQ(s.log, (std::vector<std::string>{"goes on to the next suspension@1"}));
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);
}

TEST(Sequence, StartedDuringStepFourWithZeroWaitRunsOnceAFrame) {
  EngineHarness h;
  auto& s = h.engine.createObject("o").addComponent<Seq>();
  int steps = 0;
  // A sequence that, in step 4, starts another that waits 0 s in a loop.
  auto looper = [&]() -> Sequence {
    for (;;) {
      ++steps;
      // A wait of 0 s is already due when it begins. If sequences added during step 4 were resumed
      // in that same step, this loop would keep the frame from ending.
      co_await wait(0.0);
    }
  };
  auto launcher = [&]() -> Sequence {
    co_await nextFrame();
    s.startSequence(looper());  // started in step 4 of frame 1
  };
  s.startSequence(launcher());
  h.runFrames(1);
  EXPECT_EQ(steps, 1);  // its first step, inside the start; not again this frame
  h.runFrames(1);
  EXPECT_EQ(steps, 2);
  h.runFrames(3);
  // One step in the start call, one in frame 2 and one in each of the next three frames.
  EXPECT_EQ(steps, 5);
  s.stopAllSequences();
}

TEST(Sequence, WaitStartedInUpdateCountsFromThatFrame) {
  EngineHarness h;
  auto& o = h.engine.createObject("o");
  auto& s = o.addComponent<Seq>();
  auto& st = o.addComponent<Starter>();
  h.runFrames(2);  // start() ran; now arm the starter for frame 3
  // The call happens in update() of frame 3, before the sequence step of that frame. The wait must
  // count from frame 3's time, 0.1 s, and so ends at 0.2 s in frame 6.
  st.atUpdate = [&] { s.startSequence(s.waits(0.1)); };
  h.runFrames(1);
  EXPECT_EQ(s.log, (std::vector<std::string>{"a@3"}));
  h.runFrames(2);
  EXPECT_EQ(s.log.size(), 1u);
  h.runFrames(1);
  EXPECT_EQ(s.log.back(), "b@6");  // 0.1 s = 3 frames after frame 3
}

TEST(Sequence, InvokeIsADelayedCall) {
  EngineHarness h;
  auto& o = h.engine.createObject("o");
  auto& s = o.addComponent<Seq>();
  int calls = 0;
  s.invoke(0.5, [&] { ++calls; });
  // 14 frames are 0.467 s, so the call is not due yet; the fifteenth reaches 0.5 s.
  h.runFrames(14);
  EXPECT_EQ(calls, 0);
  h.runFrames(1);
  EXPECT_EQ(calls, 1);
  h.advance(1.0);
  EXPECT_EQ(calls, 1);
  // It ends with the object too.
  s.invoke(0.5, [&] { ++calls; });
  o.destroy();
  h.advance(1.0);
  EXPECT_EQ(calls, 1);
}

TEST(Sequence, ReloadEndsSequencesOfUnloadedObjects) {
  EngineHarness h;
  Seq* inScene = nullptr;
  h.engine.registerScene("S", [&](Engine& e) {
    // Every build of the scene overwrites this pointer, so after the reload it refers to the new
    // component, which has no sequence running.
    inScene = &e.createObject("scene").addComponent<Seq>();
  });
  h.engine.loadScene("S");
  auto& kept = h.engine.createObject("kept");
  kept.dontDestroyOnLoad();
  auto& ks = kept.addComponent<Seq>();
  inScene->startSequence(inScene->frames(1000));
  ks.startSequence(ks.frames(1000));
  EXPECT_EQ(h.engine.runningSequenceCount(), 2u);
  h.engine.requestLoadScene("S");
  h.runFrames(1);
  EXPECT_EQ(h.engine.runningSequenceCount(), 1u);  // the kept object's goes on
  h.runFrames(2);
  // Frame 0 wrote f0 and three frames have run since, so the kept sequence did not miss a step
  // during the reload.
  EXPECT_EQ(ks.log.back(), "f3@3");
  ks.stopAllSequences();
}

TEST(Sequence, DisabledComponentsSequencesKeepRunning) {
  EngineHarness h;
  auto& s = h.engine.createObject("o").addComponent<Seq>();
  // The enabled flag holds back clicks, as the picking tests show, but not sequences: the wait
  // still ends after 3 frames.
  s.enabled = false;
  s.startSequence(s.waits(0.1));
  h.runFrames(3);
  EXPECT_EQ(s.log.size(), 2u);
}

TEST(Sequence, EngineDestructionFreesSuspendedFrames) {
  // ASan reports a leak if a frame is not destroyed.
  auto h = std::make_unique<EngineHarness>();
  auto& s = h->engine.createObject("o").addComponent<Seq>();
  s.startSequence(s.outer());
  s.startSequence(s.frames(100));
  h->runFrames(2);
  // Both are suspended here, and outer() holds a nested inner() frame as well, so the engine has a
  // chain to free and not just single frames.
  EXPECT_EQ(h->engine.runningSequenceCount(), 2u);
  h.reset();
}

namespace {
struct Nest : Component {
  int innerSteps = 0, outerSteps = 0;
  // Calls itself before it waits, so deep(3) counts the levels 3, 2, 1 and 0 on the way down, 4
  // steps at once. The waits then run one after another from the innermost level out, each adding
  // one more step, for 8 in total.
  Sequence deep(int level) {
    ++innerSteps;
    if (level > 0) co_await deep(level - 1);
    co_await wait(1.0);
    ++innerSteps;
  }
  Sequence top() {
    ++outerSteps;
    co_await deep(3);
    ++outerSteps;
  }
};
}  // namespace

TEST(Sequence, StoppingOrDestroyingFreesEveryNestedFrame) {
  EngineHarness h;
  auto& o = h.engine.createObject("o");
  auto& n = o.addComponent<Nest>();
  SequenceId id = n.startSequence(n.top());
  // All four levels were entered within the start call; now each is suspended, and only the
  // innermost is in a timed wait.
  EXPECT_EQ(n.innerSteps, 4);
  h.runFrames(2);
  n.stopSequence(id);
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);
  EXPECT_EQ(n.outerSteps, 1);
  n.startSequence(n.top());
  EXPECT_EQ(n.outerSteps, 2);  // the two first steps; neither is resumed
  o.destroy();
  h.runFrames(1);
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);
}

TEST(Sequence, DeepNestingResumesLevelByLevel) {
  EngineHarness h;
  auto& n = h.engine.createObject("o").addComponent<Nest>();
  n.startSequence(n.top());
  h.advance(1.0);  // the innermost wait ends; each outer level then waits 1 s more
  // Only level 0 has finished: 4 + 1 = 5. Level 1 begins its own second at that point, so the
  // remaining three levels need 3 s more.
  EXPECT_EQ(n.innerSteps, 5);
  h.advance(3.0);
  EXPECT_EQ(n.innerSteps, 8);
  EXPECT_EQ(n.outerSteps, 2);
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);
}

TEST(Sequence, ASequenceOnAnotherObjectEndsOnlyWithItsOwner) {
  EngineHarness h;
  auto& a = h.engine.createObject("a").addComponent<Nest>();
  auto& bObj = h.engine.createObject("b");
  auto& b = bObj.addComponent<Nest>();
  auto starter = [](Nest* other) -> Sequence {
    // The component on which startSequence is called owns the sequence, not the sequence that
    // makes the call. Destroying b therefore ends this one and leaves the starter on a running.
    other->startSequence(other->top());  // owned by `other`
    co_await wait(10.0);
  };
  a.startSequence(starter(&b));
  EXPECT_EQ(h.engine.runningSequenceCount(), 2u);
  bObj.destroy();
  h.runFrames(1);
  EXPECT_EQ(h.engine.runningSequenceCount(), 1u);
  a.stopAllSequences();
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);
}

TEST(Sequence, StopAnotherSequenceFromInsideOne) {
  EngineHarness h;
  auto& s = h.engine.createObject("o").addComponent<Seq>();
  SequenceId victim = s.startSequence(s.frames(100));
  auto killer = [](Seq* me, SequenceId v) -> Sequence {
    co_await nextFrame();
    me->stopSequence(v);
    me->put("killed");
  };
  s.startSequence(killer(&s, victim));
  h.runFrames(3);
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);
  // The victim ran its first step and the step of frame 1 only if it came first.
  EXPECT_EQ(s.log, (std::vector<std::string>{"f0@0", "f1@1", "killed@1"}));
  s.stopSequence(victim);  // stopping an ended sequence is harmless
  s.stopSequence(SequenceId{});
}
