// The desktop sound device through OpenAL, on OpenAL Soft's silent "null" output
// so the tests need no sound card.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/sounds.hpp"
#include "platform/sdl/openal_audio.hpp"

namespace qh::test {
namespace {

AudioClipRef tone(float seconds, float peak) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = content::kAudioRate;
  c->samples.resize(static_cast<size_t>(seconds * static_cast<float>(c->sampleRate)));
  for (size_t i = 0; i < c->samples.size(); ++i)
    c->samples[i] = peak * std::sin(static_cast<float>(i) * 0.05f);
  return c;
}

class OpenAl : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);
    audio = std::make_unique<desktop::OpenAlAudio>();
    if (!audio->ok()) GTEST_SKIP() << "no OpenAL device even on the null output: " << audio->error();
  }
  std::unique_ptr<desktop::OpenAlAudio> audio;
};

TEST_F(OpenAl, PlaysLoopsAndStopsASource) {
  auto clip = tone(5.0f, 0.5f);
  audio->play(7, clip, 0.5f, true);
  EXPECT_TRUE(audio->isPlaying(7));
  EXPECT_FALSE(audio->isPlaying(8));
  audio->play(7, clip, 0.5f, false);  // the same source starts over, still one voice
  EXPECT_EQ(audio->voicesPlaying(), 1);
  audio->stop(7);
  EXPECT_FALSE(audio->isPlaying(7));
  EXPECT_EQ(audio->voicesPlaying(), 0);
}

// The browser's start: a song not made yet waits, and is made and started one
// clip a call later; a stop or a new play meanwhile is what counts.
TEST_F(OpenAl, ClipsNotMadeYetWaitUntilAskedToBeMade) {
  int made = 0;
  auto song = AudioClip::onDemand("song", content::kAudioRate, 1, 22050, [&] {
    ++made;
    return std::vector<float>(22050, 0.25f);
  });
  audio->setMakeLater(true);
  audio->play(1, song, 0.5f, true);
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(audio->waiting(1));
  EXPECT_FALSE(audio->isPlaying(1));
  audio->play(2, song, 0.5f, true);
  audio->stop(2);
  EXPECT_FALSE(audio->waiting(2));
  audio->play(3, tone(1.0f, 0.5f), 0.5f, true);  // samples already there: at once
  EXPECT_TRUE(audio->isPlaying(3));
  ASSERT_TRUE(audio->makeWaiting());
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(audio->isPlaying(1));
  EXPECT_FALSE(audio->isPlaying(2));
  EXPECT_FALSE(audio->makeWaiting());
  audio->play(4, song, 0.5f, true);  // made once: no more waiting
  EXPECT_TRUE(audio->isPlaying(4));
}

TEST_F(OpenAl, OneShotsOverlapUpToTheirLimitAndStopWithTheirSource) {
  auto clip = tone(5.0f, 0.5f);
  for (size_t i = 0; i < desktop::OpenAlAudio::kMaxOneShots + 8; ++i) audio->playOneShot(3, clip, 1.0f);
  EXPECT_EQ(audio->voicesPlaying(), static_cast<int>(desktop::OpenAlAudio::kMaxOneShots));
  audio->playOneShot(4, clip, 1.0f);
  audio->stop(3);
  EXPECT_EQ(audio->voicesPlaying(), 1) << "the other source's one-shot keeps sounding";
}

TEST_F(OpenAl, LoudScalesStopAtFullScale) {
  struct Case {
    float peak, volume, gain;
  };
  const Case cases[] = {
      {0.5f, 0.6f, 0.6f},   // an ordinary volume passes as it is
      {0.5f, 1.5f, 1.5f},   // louder, still under full scale
      {0.5f, 15.0f, 2.0f},  // the diamond trade's 15: as loud as the clip goes
      {1.0f, 3.0f, 1.0f},
      {0.5f, -1.0f, 0.0f},
      {0.5f, NAN, 0.0f},
  };
  for (const auto& c : cases) {
    auto clip = tone(0.5f, c.peak);
    EXPECT_NEAR(audio->gainFor(clip, c.volume), c.gain, 1e-3) << "peak " << c.peak << " volume " << c.volume;
  }
}

TEST_F(OpenAl, ListenerVolumeIsClamped) {
  audio->setListenerVolume(0.0f);
  EXPECT_EQ(audio->listenerVolume(), 0.0f);
  audio->setListenerVolume(3.0f);
  EXPECT_EQ(audio->listenerVolume(), 1.0f);
  audio->setListenerVolume(0.25f);
  EXPECT_EQ(audio->listenerVolume(), 0.25f);
}

TEST_F(OpenAl, PlaysTheGamesOwnClips) {
  audio->play(1, content::soundNature(), 0.4f, false);
  audio->playOneShot(2, content::soundClick(), 1.0f);
  audio->setVolume(1, 0.2f);
  EXPECT_TRUE(audio->isPlaying(1));
}

TEST(OpenAlWithoutDevice, StaysSilentAndHarmless) {
  desktop::OpenAlAudio audio("no such sound device");
  EXPECT_FALSE(audio.ok());
  EXPECT_FALSE(audio.error().empty());
  auto clip = tone(0.1f, 0.5f);
  audio.play(1, clip, 1.0f, true);
  audio.playOneShot(1, clip, 1.0f);
  audio.setVolume(1, 0.5f);
  audio.setListenerVolume(0.5f);
  audio.stop(1);
  EXPECT_FALSE(audio.isPlaying(1));
  EXPECT_EQ(audio.voicesPlaying(), 0);
  EXPECT_EQ(audio.listenerVolume(), 0.5f);
}

TEST_F(OpenAl, EmptyOrOddClipsAreIgnored) {
  audio->play(1, nullptr, 1.0f, true);
  EXPECT_FALSE(audio->isPlaying(1));
  auto empty = std::make_shared<AudioClip>();
  audio->playOneShot(1, empty, 1.0f);
  auto odd = tone(0.1f, 0.5f);
  std::const_pointer_cast<AudioClip>(odd)->channels = 5;
  audio->play(2, odd, 1.0f, false);
  EXPECT_EQ(audio->voicesPlaying(), 0);
}

}  // namespace
}  // namespace qh::test
