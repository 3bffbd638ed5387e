// The synthesized clips: the right lengths, never past full scale, made once,
// and a nature loop that repeats without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "content/music.hpp"
#include "content/sounds.hpp"

namespace qh::test {
namespace {

// Judges the synthesized clips by their samples: length, peak, energy, loudness at the ends and
// the step across the loop. A table gives each clip's getter and the seconds it may last, and one
// parameterised test walks the samples; the rest deal with the loop, the one-shots, the song
// scores and clips made ahead. Getters are expected to hand back a shared clip, so tests compare
// handles to see that nothing is made twice. Where a length is announced, it is read before pcm()
// and then held against the real sample count.
struct ClipCase {
  const char* name;
  std::function<AudioClipRef()> get;
  double minSeconds, maxSeconds;
};

const ClipCase kClips[] = {
    {"click", content::soundClick, 0.02, 0.2},
    {"build", content::soundBuild, 0.5, 2.0},
    {"destroy", content::soundDestroy, 0.5, 2.0},
    {"coins", content::soundCoins, 0.2, 1.0},
    {"gold", content::soundGold, 0.6, 2.5},
    {"gems", content::soundGems, 0.5, 2.0},
    {"crowns", content::soundCrowns, 0.8, 2.5},
    {"chest", content::soundChest, 0.8, 2.5},
    {"firework", content::soundFirework, 1.0, 3.5},
    {"nature", content::soundNature, 10.0, 60.0},
    {"first song", [] { return content::song(0); }, 60.0, 240.0},
    {"second song", [] { return content::song(1); }, 60.0, 240.0},
};

class Clips : public ::testing::TestWithParam<ClipCase> {};

TEST_P(Clips, HaveTheirLengthAndStayUnderFullScale) {
  const auto& c = GetParam();
  AudioClipRef clip = c.get();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sampleRate, content::kAudioRate);
  EXPECT_EQ(clip->channels, 1);
  EXPECT_GE(clip->length(), c.minSeconds);
  EXPECT_LE(clip->length(), c.maxSeconds);
  float peak = 0;
  double energy = 0;
  for (float s : clip->pcm()) {
    // std::max would quietly pass over a NaN here, since a comparison with NaN is false, so bad
    // samples are caught first.
    ASSERT_TRUE(std::isfinite(s));
    peak = std::max(peak, std::abs(s));
    energy += static_cast<double>(s) * s;
  }
  EXPECT_LE(peak, 1.0f) << "clips past full scale";
  EXPECT_GT(peak, 0.2f) << "too quiet to hear";
  // A mean square of 1e-4 is an RMS of 0.01. A single loud peak in a silent clip can pass the
  // check above but not this one.
  EXPECT_GT(energy / static_cast<double>(clip->pcm().size()), 1e-4) << "mostly silence";
  // Made once: asking again hands back the same clip.
  EXPECT_EQ(c.get(), clip);
}

INSTANTIATE_TEST_SUITE_P(Sounds, Clips, ::testing::ValuesIn(kClips), [](const auto& info) {
  std::string n = info.param.name;
  std::replace(n.begin(), n.end(), ' ', '_');
  return n;
});

// Root mean square of n samples starting at index from; n must be above zero and from + n within
// s.
double rms(const std::vector<float>& s, size_t from, size_t n) {
  double e = 0;
  for (size_t i = from; i < from + n; ++i) e += static_cast<double>(s[i]) * s[i];
  return std::sqrt(e / static_cast<double>(n));
}

TEST(Sounds, TheNatureLoopRunsOnIntoItsStart) {
  const auto& s = content::soundNature()->pcm();
  ASSERT_GT(s.size(), 1000u);
  // The step over the seam is no bigger than the steps inside the clip.
  std::vector<float> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
  std::sort(steps.begin(), steps.end());
  // The 99.9th percentile of the steps, index 1998 of 2000, rather than the largest, so one stray
  // jump inside the clip cannot excuse a jump at the seam.
  float typical = steps[steps.size() * 999 / 1000];
  EXPECT_LE(std::abs(s.front() - s.back()), typical) << "a click where the loop repeats";
  // Nor does the loudness jump: the last and first tenth of a second match.
  const size_t tenth = content::kAudioRate / 10;
  double end = rms(s, s.size() - tenth, tenth), start = rms(s, 0, tenth);
  // Larger over smaller works whichever end is louder; silence at both ends gives NaN and fails.
  EXPECT_LT(std::max(end, start) / std::min(end, start), 1.5);
}

TEST(Sounds, OneShotsStartAndEndQuietly) {
  // A sound that ends mid-wave clicks when it stops.
  for (auto get : {content::soundClick, content::soundBuild, content::soundDestroy, content::soundCoins,
                   content::soundGold, content::soundGems, content::soundCrowns, content::soundChest,
                   content::soundFirework}) {
    const auto& s = get()->pcm();
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    // The end must have faded below a tenth of the peak, while the start may come near half of it,
    // which leaves room for a sharp attack. A silent clip fails too, as 0 < 0 is false.
    EXPECT_LT(std::abs(s.back()), peak * 0.1f) << get()->name << " stops abruptly";
    EXPECT_LT(std::abs(s.front()), peak * 0.5f) << get()->name << " starts with a jump";
  }
}

TEST(Music, SongsAreWrittenForAMinuteOrMoreAndDiffer) {
  auto a = content::music::harbourMorning(), b = content::music::eveningTide();
  EXPECT_GE(a.seconds(), 60.0);
  EXPECT_GE(b.seconds(), 60.0);
  EXPECT_NE(a.bpm, b.bpm);
  for (const auto* s : {&a, &b}) {
    ASSERT_FALSE(s->notes.empty());
    for (const auto& n : s->notes) {
      EXPECT_GE(n.beat, 0.0f);
      // beat is where a note starts, so the start must lie inside the score; nothing here limits
      // how far its length runs past the end.
      EXPECT_LT(n.beat, s->beats);
      EXPECT_GT(n.length, 0.0f);
      EXPECT_GE(n.velocity, 0.0f);
      EXPECT_LE(n.velocity, 1.0f);
    }
    // A few instruments, not one.
    std::set<content::music::Instrument> kinds;
    for (const auto& n : s->notes) kinds.insert(n.instrument);
    EXPECT_GE(kinds.size(), 4u) << s->name;
  }
  EXPECT_EQ(content::songCount(), 2);
  EXPECT_EQ(content::songs().size(), 2u);
  EXPECT_NE(content::song(0), content::song(1));
}

TEST(Music, ASongIsAsLongAsItsScoreAndItsTailBeforeItIsRendered) {
  const content::music::Song scores[] = {content::music::harbourMorning(), content::music::eveningTide()};
  for (int i = 0; i < 2; ++i) {
    AudioClipRef clip = content::song(i);
    EXPECT_EQ(clip->name, scores[i].name);
    // Has to be read before pcm(): the length is promised ahead of the samples, then compared with
    // them and asked for again afterwards.
    const double announced = clip->length();
    // The score plus a two-second tail, to within two samples for rounding.
    EXPECT_NEAR(announced, scores[i].seconds() + 2.0, 2.0 / content::kAudioRate) << scores[i].name;
    // What the schedule counts on is exactly what plays.
    const auto& s = clip->pcm();
    EXPECT_TRUE(clip->generated());
    EXPECT_EQ(static_cast<double>(s.size()) / content::kAudioRate, announced) << scores[i].name;
    EXPECT_EQ(clip->length(), announced);
  }
}

TEST(Sounds, TheNatureLoopIsAsLongAsItsSamples) {
  AudioClipRef clip = content::soundNature();
  const double announced = clip->length();
  EXPECT_DOUBLE_EQ(announced, 24.0);
  EXPECT_EQ(static_cast<double>(clip->pcm().size()) / content::kAudioRate, announced);
}

TEST(Music, ASongEndsInSilence) {
  const auto& s = content::song(0)->pcm();
  EXPECT_LT(rms(s, s.size() - 2000, 2000), 0.01);
}

}  // namespace
}  // namespace qh::test

namespace qh::test {
namespace {

TEST(Sounds, MadeAheadOnThreadsTheyAreTheClipsAskedForLater) {
  content::prepareAudio();
  content::prepareAudio();  // a second call starts nothing new
  // The clips are asked for at once, perhaps while threads are still at work, and must already be
  // the same ones that later calls hand back.
  auto first = content::song(0), second = content::song(1), nature = content::soundNature();
  ASSERT_TRUE(first && second && nature);
  EXPECT_EQ(first, content::song(0));
  EXPECT_EQ(second, content::songs()[1]);
  EXPECT_EQ(nature, content::soundNature());
  EXPECT_FALSE(content::soundFirework()->pcm().empty());
}

}  // namespace
}  // namespace qh::test
