#pragma once
#include <string>
#include <vector>

#include "engine/audio.hpp"

// The background songs: a small sequencer plays written-out notes on a few
// synthesized instruments. A song's length is known from its score; its samples
// are rendered the first time they are read (AudioClip::pcm).
namespace qh::content {

int songCount();
// Starts making the samples of every song and sound on threads of their own, so
// they are ready (or nearly) when they are first played. Optional and safe to call
// more than once; reading a clip that is still being made waits for it. The
// threads are joined at exit.
void prepareAudio();
AudioClipRef song(int index);       // 0 .. songCount() - 1
std::vector<AudioClipRef> songs();  // all of them, in order

namespace music {

enum class Instrument { Pluck, Marimba, Bell, Pad, Bass, Kick, Hat, Shaker };

struct Note {
  float beat = 0;      // start, in beats from the song's start
  float length = 1;    // in beats
  float pitch = 60;    // MIDI note number (drums ignore it)
  float velocity = 1;  // 0..1
  Instrument instrument = Instrument::Pluck;
};

struct Song {
  std::string name;
  float bpm = 100;
  float beats = 0;      // length of the music; a short tail lets the last notes ring
  float reverb = 0.2f;  // wet share of the room
  std::vector<Note> notes;
  double seconds() const { return beats * 60.0 / bpm; }
};

Song harbourMorning();
Song eveningTide();

// Mono samples at the game's audio rate, loudest sample below full scale:
// frames(song) of them, the music and a short tail for the last notes to ring.
std::vector<float> render(const Song& song);
size_t frames(const Song& song);

}  // namespace music
}  // namespace qh::content
