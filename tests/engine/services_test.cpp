// Audio routing, the headless services and the frame loop.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "test_util.hpp"

using namespace qh;
using namespace qh::test;
using Kind = headless::RecordingAudio::Kind;

namespace {
AudioClipRef clipOf(const std::string& name, double seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 1000;
  c->samples.assign(static_cast<size_t>(seconds * 1000), 0.0f);
  return c;
}
}  // namespace

TEST(Audio, SourcesRouteToTheBackend) {
  EngineHarness h;
  auto& src = h.engine.createObject("s").addComponent<AudioSource>();
  src.clip = clipOf("song", 1.0);
  EXPECT_DOUBLE_EQ(src.clip->length(), 1.0);
  src.volume = 0.5f;
  src.playOneShot(clipOf("click", 0.1), 0.4f);
  auto* e = h.platform.audio.last(Kind::OneShot);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->clip, "click");
  EXPECT_FLOAT_EQ(e->volume, 0.2f);
  EXPECT_EQ(e->source, src.id());
  EXPECT_FALSE(src.isPlaying());
  src.play();
  EXPECT_TRUE(src.isPlaying());
  ASSERT_NE(h.platform.audio.last(Kind::Play), nullptr);
  EXPECT_EQ(h.platform.audio.last(Kind::Play)->clip, "song");
  h.runFrames(29);
  EXPECT_TRUE(src.isPlaying());
  h.runFrames(1);
  EXPECT_FALSE(src.isPlaying());  // its length has passed
  src.loop = true;
  src.play();
  h.advance(5);
  EXPECT_TRUE(src.isPlaying());
  src.stop();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(h.platform.audio.count(Kind::Stop), 1u);
  src.setVolume(0.3f);
  EXPECT_FLOAT_EQ(h.platform.audio.last(Kind::Volume)->volume, 0.3f);
  h.engine.setListenerVolume(0.0f);
  EXPECT_FLOAT_EQ(h.engine.listenerVolume(), 0.0f);
  EXPECT_FLOAT_EQ(h.platform.audio.listenerVolume, 0.0f);
}

TEST(Audio, PlayOnStartAndStopWhenDestroyed) {
  EngineHarness h;
  auto& o = h.engine.createObject("s");
  auto& src = o.addComponent<AudioSource>();
  src.clip = clipOf("music", 10.0);
  src.loop = true;
  src.playOnStart = true;
  EXPECT_EQ(h.platform.audio.count(Kind::Play), 0u);
  h.runFrames(1);
  EXPECT_EQ(h.platform.audio.countClip(Kind::Play, "music"), 1u);
  EXPECT_TRUE(h.platform.audio.last(Kind::Play)->loop);
  o.destroy();
  h.runFrames(1);
  EXPECT_EQ(h.platform.audio.count(Kind::Stop), 1u);
}

// A long session keeps only the newest events, yet counts every one.
TEST(Audio, TheRecorderKeepsTheNewestEventsAndCountsThemAll) {
  EngineHarness h;
  auto& src = h.engine.createObject("s").addComponent<AudioSource>();
  auto& audio = h.platform.audio;
  const size_t clicks = 3 * headless::RecordingAudio::kKept;
  src.clip = clipOf("song", 1.0);
  src.play();
  for (size_t i = 0; i < clicks; ++i) src.playOneShot(clipOf(i % 2 ? "tick" : "tock", 0.1), 1.0f);
  src.setVolume(0.25f);
  EXPECT_EQ(audio.events.size(), headless::RecordingAudio::kKept);
  EXPECT_EQ(audio.events.back().kind, Kind::Volume);
  EXPECT_EQ(audio.count(Kind::OneShot), clicks);
  EXPECT_EQ(audio.countClip(Kind::OneShot, "tick"), clicks / 2);
  EXPECT_EQ(audio.count(Kind::Play), 1u) << "counted though no longer kept";
  ASSERT_NE(audio.last(Kind::Play), nullptr);
  EXPECT_EQ(audio.last(Kind::Play)->source, src.id());
  EXPECT_EQ(audio.last(Kind::OneShot)->clip, "tick");
  audio.clear();
  EXPECT_TRUE(audio.events.empty());
  EXPECT_EQ(audio.count(Kind::OneShot), 0u);
  EXPECT_EQ(audio.countClip(Kind::OneShot, "tick"), 0u);
  EXPECT_EQ(audio.last(Kind::Volume), nullptr);
}

TEST(Headless, ClockFollowsTheFrames) {
  EngineHarness h;
  h.platform.clock.set(1000);
  EXPECT_EQ(h.engine.clock().unixTime(), 1000);
  h.advance(2.5);
  EXPECT_EQ(h.engine.clock().unixTime(), 1002);
  EXPECT_NEAR(h.engine.time(), 2.5, 1e-9);
  EXPECT_EQ(h.engine.frameCount(), 75u);
  EXPECT_NEAR(h.engine.deltaTime(), 1.0 / 30, 1e-12);
  h.platform.clockFollowsFrames = false;
  h.advance(10);
  EXPECT_EQ(h.engine.clock().unixTime(), 1002);
  h.platform.clock.advance(86400);
  EXPECT_EQ(h.engine.clock().unixTime(), 1002 + 86400);
  // Other rates.
  h.platform.step(h.engine, 60, 60);
  EXPECT_NEAR(h.engine.time(), 13.5, 1e-9);
}

TEST(Headless, DeviceRandomStorageNotifications) {
  EngineHarness h;
  h.platform.device.language = "Spanish";
  h.platform.device.memory = 1024;
  EXPECT_EQ(h.engine.device().systemLanguage(), "Spanish");
  EXPECT_EQ(h.engine.device().memoryMB(), 1024);
  h.engine.device().openURL("https://example.org/a");
  EXPECT_EQ(h.platform.device.openedURLs, (std::vector<std::string>{"https://example.org/a"}));

  for (int i = 0; i < 200; ++i) {
    int r = h.engine.random().range(3, 7);
    EXPECT_GE(r, 3);
    EXPECT_LT(r, 7);
  }
  EXPECT_EQ(h.engine.random().range(5, 5), 5);
  h.platform.random.force({42, 1});
  EXPECT_EQ(h.engine.random().range(0, 10), 42);
  EXPECT_EQ(h.engine.random().range(0, 10), 1);
  EXPECT_EQ(h.platform.random.forcedLeft(), 0u);
  EXPECT_EQ(h.platform.random.calls.back().result, 1);
  // Seeded: the same seed gives the same numbers.
  headless::HeadlessRandom r1(7), r2(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(r1.range(0, 1000), r2.range(0, 1000));

  h.platform.storage.folder = "/tmp/qh-x";
  EXPECT_EQ(h.engine.storage().saveFolder(), std::filesystem::path("/tmp/qh-x"));

  Notification n;
  n.title = "Gold!";
  n.delaySeconds = 3600;
  h.engine.notifications().schedule(n);
  ASSERT_EQ(h.platform.notifications.scheduled.size(), 1u);
  EXPECT_EQ(h.platform.notifications.scheduled[0].title, "Gold!");
  h.engine.notifications().cancelAll();
  EXPECT_TRUE(h.platform.notifications.scheduled.empty());
  EXPECT_EQ(h.platform.notifications.cancelCount, 1);
}

TEST(Headless, LocalizationInitialisationIsControllable) {
  EngineHarness h;
  EXPECT_TRUE(h.engine.localization().initialized());
  h.platform.delayLocalizationInit(3);
  EXPECT_FALSE(h.engine.localization().initialized());
  h.runFrames(2);
  EXPECT_FALSE(h.engine.localization().initialized());
  h.runFrames(1);
  EXPECT_TRUE(h.engine.localization().initialized());
  h.platform.localization.addLocale({"en", "English"}, {});
  h.platform.localization.addLocale({"de", "Deutsch"}, {});
  ASSERT_EQ(h.engine.localization().locales().size(), 2u);
  EXPECT_EQ(h.engine.localization().locales()[1].code, "de");
  EXPECT_EQ(h.engine.localization().selectedLocale(), -1);
}

TEST(RenderData, MeshBoundsAndResourceIds) {
  Mesh m;
  m.computeBounds();
  EXPECT_EQ(m.boundsMin, vec3(0));
  m.positions = {{1, 2, 3}, {-1, 5, 0}, {0, 0, 9}};
  m.computeBounds();
  EXPECT_EQ(m.boundsMin, vec3(-1, 0, 0));
  EXPECT_EQ(m.boundsMax, vec3(1, 5, 9));
  Mesh m2;
  Material mat;
  EXPECT_NE(m.id, m2.id);
  EXPECT_NE(m2.id, mat.id);
  EXPECT_NE(nextResourceId(), nextResourceId());
}

TEST(Harness, PinchAndDragLeaveNoFingerDown) {
  EngineHarness h;
  struct Watch : Component {
    int maxTouches = 0;
    float firstDistance = -1, lastDistance = -1;
    void update() override {
      auto& in = engine().input();
      maxTouches = std::max(maxTouches, in.touchCount());
      if (in.touchCount() == 2) {
        float d = glm::distance(in.touch(0)->position, in.touch(1)->position);
        if (firstDistance < 0) firstDistance = d;
        lastDistance = d;
      }
    }
  };
  auto& w = h.engine.createObject("w").addComponent<Watch>();
  h.runFrames(1);
  h.pinch({640, 360}, 100, 300, 4);
  EXPECT_EQ(w.maxTouches, 2);
  EXPECT_NEAR(w.firstDistance, 100, 1e-3f);
  EXPECT_NEAR(w.lastDistance, 300, 1e-3f);
  h.runFrames(1);
  EXPECT_EQ(h.engine.input().touchCount(), 0);
  h.drag({0, 0}, {100, 0}, 4);
  h.runFrames(1);
  EXPECT_EQ(h.engine.input().touchCount(), 0);
  EXPECT_EQ(h.engine.input().pointerPosition(), vec2(100, 0));
}
