#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "test_util.hpp"

using namespace qh;
using namespace qh::test;

namespace {

struct Seq : Component {
  std::vector<std::string> log;
  Sequence waits(double s) {
    log.push_back("a");
    co_await wait(s);
    log.push_back("b@" + std::to_string(engine().frameCount()));
  }
};

}  // namespace

TEST(Sequence, FirstStepRunsInsideTheStartingCall) {
  EngineHarness h;
  auto& o = h.engine.createObject("o");
  auto& s = o.addComponent<Seq>();
  s.startSequence(s.waits(1.0));
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0], "a");
  EXPECT_EQ(h.engine.runningSequenceCount(), 1u);
  h.runFrames(29);
  EXPECT_EQ(s.log.size(), 1u);
  h.runFrames(1);
  ASSERT_EQ(s.log.size(), 2u);
  EXPECT_EQ(s.log[1], "b@30");
  EXPECT_EQ(h.engine.runningSequenceCount(), 0u);
}
