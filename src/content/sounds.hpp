#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio.hpp"

// The game's sound effects and its nature loop, synthesized in code. Each clip is
// shared for the rest of the process; its samples are made when it is first played.
namespace qh::content {

inline constexpr int kAudioRate = 22050;  // mono, every clip

AudioClipRef soundClick();     // every button
AudioClipRef soundBuild();     // a piece goes up
AudioClipRef soundDestroy();   // a piece comes down
AudioClipRef soundCoins();     // a tax tick
AudioClipRef soundGold();      // collecting the tax pool
AudioClipRef soundGems();      // diamonds
AudioClipRef soundCrowns();    // level-up and purchases
AudioClipRef soundChest();     // a random unlock
AudioClipRef soundFirework();  // the closing of a diamond trade
// Sea and gulls; its last sample runs on into its first, so it can repeat back to back.
AudioClipRef soundRain();  // the rain preset's loop
AudioClipRef soundNature();

// Small building blocks shared with the music.
namespace synth {

// A deterministic noise source (the same sounds on every run).
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : s_(seed ? seed : 1) {}
  float next() {  // -1..1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) / 2147483648.0f - 1.0f;
  }
  uint32_t nextInt() {
    next();
    return s_;
  }

 private:
  uint32_t s_;
};

// One-pole low-pass; `cutoff` in Hz.
class LowPass {
 public:
  void set(float cutoff, int rate = kAudioRate);
  float operator()(float x) {
    y_ += a_ * (x - y_);
    return y_;
  }

 private:
  float a_ = 1.0f, y_ = 0.0f;
};

// A band-limited wave table read with a phase accumulator.
struct Wave {
  enum Kind { Sine, Saw, Square, Triangle };
  static const Wave& get(Kind k);
  float at(double phase) const;  // phase in cycles
  std::vector<float> table;
};

inline float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Scales the clip so its loudest sample is `peak`; never louder than full scale.
void normalize(std::vector<float>& s, float peak);

}  // namespace synth
}  // namespace qh::content
