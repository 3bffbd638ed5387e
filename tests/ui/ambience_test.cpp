// The songs and the nature loop: what plays, how loud, and what follows when a clip ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/music.hpp"
#include "content/sounds.hpp"
#include "support/game_fixture.hpp"
#include "ui/ambience.hpp"

namespace qh::test {
namespace {

using Kind = headless::RecordingAudio::Kind;
using Event = headless::RecordingAudio::Event;

// Drives the booted game's Music component through whole clip lengths and reads the outcome from
// the platform's log of audio events. A test takes the plays of one source, runs time to just
// short of a clip's end and then just past it, and expects one more play only after the second
// step. Random results can be forced beforehand, so the next song is known, and the log of draws
// shows whether one took place.
class Ambience : public GameFixture {
 protected:
  Music& music() {
    GameObject* o = find("Music");
    EXPECT_NE(o, nullptr);
    return *o->getComponent<Music>();
  }
  // Both sources write to one log, so events are matched by source id. The result holds that
  // source's plays in the order they were recorded, which is why the tests compare growing counts.
  std::vector<Event> playsOn(const AudioSource& source) {
    std::vector<Event> out;
    for (const auto& e : h().platform.audio.events)
      if (e.kind == Kind::Play && e.source == source.id()) out.push_back(e);
    return out;
  }
  // Long stretches at a few frames a second: only when a clip starts matters here.
  void passTime(double seconds) { h().platform.run(h().engine, seconds, 5); }
};

TEST_F(Ambience, TheNatureLoopPlaysAtFourTenthsAndAgainWhenItEnds) {
  boot();
  Music& m = music();
  ASSERT_TRUE(m.sound);
  ASSERT_TRUE(m.nature);
  EXPECT_EQ(m.nature, content::soundNature());
  auto plays = playsOn(*m.sound);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "nature");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
  EXPECT_FALSE(plays[0].loop);

  const double len = m.nature->length();
  // At 5 frames a second a frame lasts 0.2 s, so a restart may come slightly late. Stopping 0.6 s
  // early and then running 1.0 s ends 0.4 s past the clip, two frames of slack.
  passTime(len - 0.6);
  EXPECT_EQ(playsOn(*m.sound).size(), 1u) << "played again before it ended";
  passTime(1.0);
  plays = playsOn(*m.sound);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[1].clip, "nature");
  EXPECT_FLOAT_EQ(plays[1].volume, 0.4f);
  passTime(len);
  EXPECT_EQ(playsOn(*m.sound).size(), 3u);
}

TEST_F(Ambience, ASongDrawnAtRandomPlaysAtHalfVolumeAndTheNextFollowsIt) {
  boot([](HeadlessPlatform& p) { p.random.force(1); });
  Music& m = music();
  ASSERT_TRUE(m.music);
  ASSERT_EQ(m.songs.size(), static_cast<size_t>(content::songCount()));
  EXPECT_EQ(m.random, 1);
  // The draw covers every song.
  bool drawn = false;
  // The forced result of 1 says nothing about the range asked for; a recorded call from 0 up to
  // but not including songCount() does.
  for (const auto& c : h().platform.random.calls)
    drawn = drawn || (c.minInclusive == 0 && c.maxExclusive == content::songCount() && c.result == 1);
  EXPECT_TRUE(drawn);
  auto plays = playsOn(*m.music);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, m.songs[1]->name);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
  EXPECT_FALSE(plays[0].loop);

  // Two zeros for the next two draws: song 0 follows song 1, then follows itself.
  h().platform.random.force({0, 0});
  const double first = m.songs[1]->length();
  passTime(first - 0.6);
  EXPECT_EQ(playsOn(*m.music).size(), 1u) << "the next song cut in";
  passTime(1.0);
  plays = playsOn(*m.music);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[1].clip, m.songs[0]->name);
  EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
  EXPECT_EQ(m.random, 0);
  // The same song may follow itself, after its own length.
  const double second = m.songs[0]->length();
  passTime(second - 1.0);
  EXPECT_EQ(playsOn(*m.music).size(), 2u);
  passTime(1.0);
  plays = playsOn(*m.music);
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[2].clip, m.songs[0]->name);
}

TEST_F(Ambience, WithoutSongsTheMusicStaysQuietAndDrawsNothing) {
  boot();
  Music& m = music();
  double longest = 0;
  // Measured before the list is cleared, because the wait below must outlast whichever song boot
  // started.
  for (const auto& s : m.songs) longest = std::max(longest, s->length());
  m.songs.clear();
  const size_t draws = h().platform.random.calls.size(), plays = playsOn(*m.music).size();
  m.PlayMusic();
  // Past the end of the song that was playing: the next run finds no song either.
  passTime(longest + 1.0);
  EXPECT_EQ(h().platform.random.calls.size(), draws);
  EXPECT_EQ(playsOn(*m.music).size(), plays);
}

TEST_F(Ambience, TheHeadlessGameNeverMakesTheSamplesOfItsSongsOrItsSea) {
  bootReady();
  advance(1.0);
  Music& m = music();
  ASSERT_FALSE(m.songs.empty());
  for (const auto& s : m.songs) EXPECT_FALSE(s->generated()) << s->name;
  EXPECT_FALSE(m.nature->generated());
  EXPECT_FALSE(content::soundNature()->generated());
}

}  // namespace
}  // namespace qh::test
