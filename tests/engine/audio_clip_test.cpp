// Clips whose samples are made when first read: known length, made once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio.hpp"

using namespace qh;

namespace {

TEST(AudioClip, OnDemandKnowsItsLengthBeforeItsSamples) {
  int made = 0;
  AudioClipRef c = AudioClip::onDemand("tide", 1000, 1, 2500, [&made] {
    ++made;
    return std::vector<float>(2500, 0.25f);
  });
  EXPECT_EQ(c->name, "tide");
  // Length comes from the declared frame count: 2500 frames at 1000 a second give 2.5 s. Asking
  // for it must not run the maker, which is why made is still 0 afterwards.
  EXPECT_DOUBLE_EQ(c->length(), 2.5);
  EXPECT_FALSE(c->generated());
  EXPECT_EQ(made, 0);
  EXPECT_EQ(c->pcm().size(), 2500u);
  EXPECT_TRUE(c->generated());
  EXPECT_EQ(c->pcm()[0], 0.25f);
  EXPECT_EQ(made, 1);
  EXPECT_DOUBLE_EQ(c->length(), 2.5);
}

TEST(AudioClip, OnDemandStereoLengthCountsFrames) {
  // The fourth argument counts frames, not floats: 1000 frames of 2 channels need 2000 floats, and
  // 1000 / 2000 gives 0.5 s.
  AudioClipRef c = AudioClip::onDemand("pair", 2000, 2, 1000, [] { return std::vector<float>(2000); });
  EXPECT_DOUBLE_EQ(c->length(), 0.5);
  EXPECT_EQ(c->pcm().size(), 2000u);
}

TEST(AudioClip, ReadersOnManyThreadsShareOneMaking) {
  std::atomic<int> made{0};
  AudioClipRef c = AudioClip::onDemand("swell", 100, 1, 4000, [&made] {
    made.fetch_add(1);
    std::vector<float> s(4000);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i % 7) / 7.0f;
    return s;
  });
  std::vector<const std::vector<float>*> seen(6, nullptr);
  std::vector<std::thread> readers;
  // Each thread writes only its own slot, so seen needs no lock, and it is read after the joins.
  // Equal addresses show that the readers share one vector instead of getting copies.
  for (size_t i = 0; i < seen.size(); ++i) readers.emplace_back([&, i] { seen[i] = &c->pcm(); });
  for (auto& t : readers) t.join();
  EXPECT_EQ(made.load(), 1);
  for (const auto* s : seen) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, &c->pcm());
    EXPECT_EQ(s->size(), 4000u);
  }
}

TEST(AudioClip, AClipMadeUpFrontIsItsSamples) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = 1000;
  c->samples.assign(500, 0.5f);
  EXPECT_TRUE(c->generated());
  EXPECT_EQ(&c->pcm(), &c->samples);
  EXPECT_DOUBLE_EQ(c->length(), 0.5);
}

}  // namespace
