#include "content/sounds.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace qh::content {

namespace synth {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kTableSize = 2048;
}  // namespace

// Turns a cutoff in Hz into the smoothing coefficient of a one-pole filter: a cutoff of 0 gives 0,
// and higher cutoffs approach 1. Only the coefficient changes, so brass can call this for every
// sample without disturbing the filter's running state.
void LowPass::set(float cutoff, int rate) {
  float x = std::exp(-kTwoPi * cutoff / static_cast<float>(rate));
  a_ = 1.0f - x;
}

namespace {
// At namespace scope, so they outlive the threads that may be making clips at exit.
std::once_flag gWavesOnce;
Wave gWaves[4];
}  // namespace

const Wave& Wave::get(Kind k) {
  // The first call fills all four tables, whichever kind was asked for. Threads that arrive
  // meanwhile wait here, so none reads a half-built table.
  std::call_once(gWavesOnce, [] {
    // Few enough harmonics that the top one stays under 11 kHz for bass and mid notes.
    const int harmonics = 12;
    for (int w = 0; w < 4; ++w) {
      auto& t = gWaves[w].table;
      // One entry more than a cycle needs, so that interpolating from the last cell has a
      // right-hand neighbour to read.
      t.assign(kTableSize + 1, 0.0f);
      for (int i = 0; i <= kTableSize; ++i) {
        float ph = kTwoPi * static_cast<float>(i) / kTableSize;
        float v = 0.0f;
        switch (w) {
          case Sine: v = std::sin(ph); break;
          case Saw:
            for (int h = 1; h <= harmonics; ++h) v += std::sin(ph * h) / static_cast<float>(h);
            v *= 0.55f;
            break;
          case Square:
            for (int h = 1; h <= harmonics; h += 2) v += std::sin(ph * h) / static_cast<float>(h);
            v *= 0.8f;
            break;
          default:
            // Odd harmonics fall off with the square of their number and alternate in sign: h = 1,
            // 3, 5 give +1, -1/9, +1/25.
            for (int h = 1; h <= harmonics; h += 2)
              v += ((h / 2) % 2 ? -1.0f : 1.0f) * std::sin(ph * h) / static_cast<float>(h * h);
            v *= 0.8f;
            break;
        }
        t[static_cast<size_t>(i)] = v;
      }
    }
  });
  return gWaves[k];
}

float Wave::at(double phase) const {
  // Phase counts cycles, not radians, and only its fraction matters: 2.25 lands on entry 512, a
  // quarter of the way through the table. Callers can therefore let a phase grow without wrapping
  // it.
  double f = (phase - std::floor(phase)) * kTableSize;
  auto i = static_cast<size_t>(f);
  float frac = static_cast<float>(f - static_cast<double>(i));
  return table[i] + (table[i + 1] - table[i]) * frac;
}

// Scales the clip so its loudest sample reaches the given peak, raising quiet clips as well as
// lowering loud ones. A measured maximum of 2 with peak 0.6 gives a gain of 0.3. Peaks above 1 are
// treated as 1.
void normalize(std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::abs(v));
  // A silent or empty buffer is left as it is, which also avoids dividing by zero.
  if (m <= 0.0f) return;
  float g = std::min(peak, 1.0f) / m;
  for (float& v : s) v *= g;
}

}  // namespace synth

namespace {

using synth::LowPass;
using synth::Noise;
using synth::Wave;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(kAudioRate);

size_t samplesFor(float seconds) { return static_cast<size_t>(seconds * kRate); }

// A clip `seconds` long whose samples `fill` writes when it is first played, so
// building the scene costs none of them.
AudioClipRef onFirstPlay(const char* name, float seconds, void (*fill)(std::vector<float>&)) {
  // The length promised here and the length of the buffer made in the callback come from the same
  // samplesFor call, so they agree.
  return AudioClip::onDemand(name, kAudioRate, 1, samplesFor(seconds), [seconds, fill] {
    std::vector<float> s(samplesFor(seconds), 0.0f);
    fill(s);
    return s;
  });
}

// A decaying sine ping with a few partials: coins, chimes, bells.
void ping(std::vector<float>& out, float t0, float freq, float amp, float decay,
          std::initializer_list<std::pair<float, float>> partials) {
  const Wave& sine = Wave::get(Wave::Sine);
  size_t start = samplesFor(t0);
  // The inner min keeps the unsigned subtraction from wrapping: a start past the end gives a
  // length of 0 instead of a huge one. The voice stops after six decay times, when the envelope is
  // down to about 0.0025.
  size_t len = std::min(out.size() - std::min(out.size(), start), samplesFor(decay * 6.0f));
  // Per-sample factor that brings the envelope to 1/e after decay seconds, sparing an exp call for
  // each sample.
  const float k = std::exp(-1.0f / (decay * kRate));
  for (auto [ratio, gain] : partials) {
    double phase = 0.0, step = freq * ratio / kRate;
    float env = 1.0f;
    for (size_t i = 0; i < len; ++i) {
      // A half-millisecond ramp from zero, so the ping does not start with a click.
      float att = std::min(1.0f, static_cast<float>(i) * (2000.0f / kRate));
      out[start + i] += amp * gain * env * att * sine.at(phase);
      phase += step;
      env *= k;
    }
  }
}

// A knock of wood: a low body, a brighter tap and a short burst of noise.
void knock(std::vector<float>& out, float t0, float freq, float amp, uint32_t seed) {
  Noise n(seed);
  LowPass lp;
  lp.set(2500.0f);
  size_t start = samplesFor(t0);
  size_t len = std::min(out.size() - std::min(out.size(), start), samplesFor(0.25f));
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / kRate;
    // The extra term bends the pitch down at the start: a 170 Hz knock begins at about 272 Hz and
    // settles to 170 within a few hundredths of a second.
    float body = std::sin(kTwoPi * freq * t * (1.0f + 0.6f * std::exp(-t * 60.0f))) * std::exp(-t * 28.0f);
    float tap = std::sin(kTwoPi * freq * 2.7f * t) * std::exp(-t * 70.0f) * 0.5f;
    float burst = lp(n.next()) * std::exp(-t * 120.0f) * 0.8f;
    out[start + i] += amp * (body + tap + burst);
  }
}

// A short rising or falling tone with an envelope.
void sweep(std::vector<float>& out, float t0, float dur, float f0, float f1, float amp,
           Wave::Kind kind, float attack = 0.01f) {
  const Wave& w = Wave::get(kind);
  size_t start = samplesFor(t0);
  size_t len = std::min(out.size() - std::min(out.size(), start), samplesFor(dur));
  double phase = 0.0;
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / kRate, u = t / dur;
    // The glide is even in musical pitch, not in Hz: from 440 to 880, the halfway point is about
    // 622. Both frequencies must be above zero.
    float f = f0 * std::pow(f1 / f0, u);
    // Adding up small steps keeps the wave continuous while the frequency changes.
    phase += f / kRate;
    // Linear attack, then a squared fall that reaches zero at dur, so the tone ends without a
    // step.
    float env = std::min(1.0f, t / attack) * (1.0f - u) * (1.0f - u);
    out[start + i] += amp * env * w.at(phase);
  }
}

void makeClick(std::vector<float>& s) {
  Noise n(7);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // Because f is multiplied by t below, the heard pitch falls twice as fast as f does: from 1500
    // Hz to about 500 at 0.06 s, which is the clip's length.
    float f = 1500.0f - 500.0f * t / 0.06f;
    s[i] = std::sin(kTwoPi * f * t) * std::exp(-t * 90.0f) + n.next() * 0.3f * std::exp(-t * 600.0f);
  }
  synth::normalize(s, 0.6f);
}

void makeBuild(std::vector<float>& s) {
  knock(s, 0.0f, 170.0f, 0.9f, 11);
  knock(s, 0.18f, 190.0f, 0.8f, 12);
  knock(s, 0.36f, 160.0f, 1.0f, 13);
  // A bright little rise as the crate goes up.
  sweep(s, 0.5f, 0.45f, 440.0f, 880.0f, 0.35f, Wave::Triangle, 0.02f);
  ping(s, 0.72f, 1318.5f, 0.25f, 0.12f, {{1.0f, 1.0f}, {2.0f, 0.3f}});
  synth::normalize(s, 0.75f);
}

void makeDestroy(std::vector<float>& s) {
  Noise n(21);
  LowPass lp, lp2;
  lp.set(900.0f);
  lp2.set(300.0f);
  for (size_t i = 0; i < s.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float rumble = lp2(lp(n.next())) * 3.0f * std::exp(-t * 4.0f) * std::min(1.0f, t * 200.0f);
    float drop = std::sin(kTwoPi * (220.0f * std::exp(-t * 3.0f)) * t) * std::exp(-t * 6.0f) * 0.6f;
    // This assigns where the voices add, so the loop must run before the knocks or it would erase
    // them.
    s[i] = rumble + drop;
  }
  // Bits and pieces landing.
  const float at[6] = {0.12f, 0.2f, 0.33f, 0.41f, 0.55f, 0.7f};
  // Pitches cycle through 240, 300 and 360 Hz while the level drops from 0.35 to 0.14. Each piece
  // gets its own noise seed.
  for (int i = 0; i < 6; ++i) knock(s, at[i], 240.0f + 60.0f * static_cast<float>(i % 3), 0.35f / (1.0f + i * 0.3f), 40u + static_cast<uint32_t>(i));
  synth::normalize(s, 0.8f);
}

// Metallic coin: inharmonic partials of a small disc.
void coin(std::vector<float>& s, float t0, float f, float amp) {
  ping(s, t0, f, amp, 0.09f, {{1.0f, 1.0f}, {2.76f, 0.5f}, {5.4f, 0.25f}, {8.93f, 0.12f}});
}

void makeCoins(std::vector<float>& s) {
  coin(s, 0.0f, 2093.0f, 0.8f);
  coin(s, 0.09f, 2637.0f, 0.7f);
  synth::normalize(s, 0.7f);
}

void makeGold(std::vector<float>& s) {
  Noise n(5);
  float t = 0.0f;
  const float notes[10] = {2093, 2349, 2637, 3136, 2793, 3520, 2637, 3136, 4186, 3951};
  for (int i = 0; i < 10; ++i) {
    coin(s, t, notes[i], 0.7f - 0.03f * static_cast<float>(i));
    // Remainders 0, 1 and 2 give gaps of 0.055, 0.085 and 0.115 s. Even with the longest gaps the
    // tenth coin starts at 1.035 s, and its 0.54 s ring still fits the 1.6 s clip.
    t += 0.055f + 0.03f * static_cast<float>(n.nextInt() % 3);
  }
  // A soft shimmer under the cascade.
  ping(s, 0.05f, 1046.5f, 0.3f, 0.35f, {{1.0f, 1.0f}, {1.5f, 0.4f}, {2.0f, 0.3f}});
  synth::normalize(s, 0.75f);
}

// A glassy FM bell.
void bell(std::vector<float>& s, float t0, float f, float amp, float decay, float ratio = 3.5f) {
  const Wave& sine = Wave::get(Wave::Sine);
  size_t start = samplesFor(t0);
  size_t len = std::min(s.size() - std::min(s.size(), start), samplesFor(decay * 5.0f));
  // The modulation fades 2.5 times as fast as the loudness, so the strike is bright and the tail
  // thins towards a plain sine.
  const float ke = std::exp(-1.0f / (decay * kRate)), ki = std::exp(-1.0f / (decay * 0.4f * kRate));
  double pc = 0.0, pm = 0.0, sc = f / kRate, sm = f * ratio / kRate;
  // The modulation depth is 2.5 radians, divided by a full turn because Wave::at takes cycles.
  float env = 1.0f, index = 2.5f / kTwoPi;
  for (size_t i = 0; i < len; ++i) {
    float att = std::min(1.0f, static_cast<float>(i) * (1500.0f / kRate));
    s[start + i] += amp * env * att * sine.at(pc + index * sine.at(pm));
    pc += sc;
    pm += sm;
    env *= ke;
    index *= ki;
  }
}

void makeGems(std::vector<float>& s) {
  const float notes[5] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
  for (int i = 0; i < 5; ++i)
    bell(s, 0.07f * static_cast<float>(i), synth::midiToHz(notes[i]), 0.5f, 0.25f, 2.0f);
  bell(s, 0.4f, synth::midiToHz(96), 0.4f, 0.4f, 3.01f);
  synth::normalize(s, 0.75f);
}

// A brass-like note: a saw with a slow opening filter and a little vibrato.
void brass(std::vector<float>& s, float t0, float dur, float f, float amp) {
  const Wave& w = Wave::get(Wave::Saw);
  LowPass lp;
  size_t start = samplesFor(t0);
  // The extra quarter second leaves room for the release, which has fallen to about 0.03 by then.
  size_t len = std::min(s.size() - std::min(s.size(), start), samplesFor(dur + 0.25f));
  double phase = 0.0;
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / kRate;
    float env = std::min(1.0f, t / 0.03f) * (t < dur ? 1.0f : std::exp(-(t - dur) * 14.0f));
    // The cutoff opens from 600 to 3200 Hz over the first 0.12 s, which gives the note its brassy
    // onset.
    lp.set(600.0f + 2600.0f * std::min(1.0f, t / 0.12f));
    phase += f * (1.0f + 0.004f * std::sin(kTwoPi * 5.5f * t)) / kRate;
    s[start + i] += amp * env * lp(w.at(phase));
  }
}

void makeCrowns(std::vector<float>& s) {
  brass(s, 0.0f, 0.12f, synth::midiToHz(67), 0.5f);   // G4
  brass(s, 0.14f, 0.12f, synth::midiToHz(72), 0.5f);  // C5
  brass(s, 0.28f, 0.12f, synth::midiToHz(76), 0.5f);  // E5
  // The closing chord uses a lower level per note than the melody, since three notes sound at
  // once.
  for (float n : {72.0f, 76.0f, 79.0f}) brass(s, 0.44f, 0.6f, synth::midiToHz(n), 0.35f);
  ping(s, 0.44f, synth::midiToHz(91), 0.15f, 0.3f, {{1.0f, 1.0f}, {2.0f, 0.4f}});
  synth::normalize(s, 0.8f);
}

void makeChest(std::vector<float>& s) {
  // The lid creaks open.
  Noise n(77);
  // This loop does not check the buffer's size, so the clip must stay at least 0.35 s long.
  for (size_t i = 0; i < samplesFor(0.35f); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = 140.0f + 60.0f * std::sin(kTwoPi * 3.0f * t);
    float grain = (n.nextInt() % 60 == 0) ? 1.0f : 0.0f;
    s[i] += 0.25f * std::sin(kTwoPi * f * t + 3.0f * std::sin(kTwoPi * f * 2.01f * t)) * std::sin(t / 0.35f * 3.14159f) + grain * 0.3f;
  }
  // Then sparkle climbing up and a chime.
  for (int i = 0; i < 8; ++i)
    bell(s, 0.35f + 0.06f * static_cast<float>(i), synth::midiToHz(79.0f + 2.0f * static_cast<float>(i)), 0.3f, 0.15f, 2.0f);
  for (float note : {72.0f, 79.0f, 84.0f}) bell(s, 0.85f, synth::midiToHz(note), 0.35f, 0.45f, 1.0f);
  synth::normalize(s, 0.8f);
}

void makeFirework(std::vector<float>& s) {
  // Whistle up.
  sweep(s, 0.0f, 0.7f, 900.0f, 2400.0f, 0.25f, Wave::Sine, 0.05f);
  // The bang: a dark burst of noise with a low thump.
  Noise n(99);
  LowPass lp, lp2;
  lp.set(1200.0f);
  lp2.set(250.0f);
  size_t b = samplesFor(0.72f);
  // The bang starts 0.02 s after the whistle ends, and t is measured from the bang so its decays
  // begin at full strength.
  for (size_t i = b; i < s.size(); ++i) {
    float t = static_cast<float>(i - b) / kRate;
    float noise = n.next();
    float boom = lp(noise) * 2.5f * std::exp(-t * 5.0f) + lp2(noise) * 4.0f * std::exp(-t * 3.0f);
    float thump = std::sin(kTwoPi * 60.0f * t) * std::exp(-t * 8.0f);
    s[i] += boom + thump;
  }
  // Crackle as the sparks fall.
  for (int i = 0; i < 40; ++i) {
    // Spreads the crackles from 0.95 s to just under 2.15 s.
    float t = 0.95f + 1.2f * static_cast<float>(n.nextInt() % 1000) / 1000.0f;
    size_t at = samplesFor(t);
    for (size_t k = 0; k < 60 && at + k < s.size(); ++k)
      s[at + k] += n.next() * 0.5f * std::exp(-static_cast<float>(k) / 12.0f);
  }
  synth::normalize(s, 0.85f);
}

constexpr float kNatureLoop = 24.0f;  // seconds

// A gull: a short call that rises and falls with a rough edge.
void gull(std::vector<float>& s, float t0, float pitch, float amp) {
  size_t start = samplesFor(t0);
  const float dur = 0.32f;
  size_t len = std::min(s.size() - std::min(s.size(), start), samplesFor(dur));
  double phase = 0.0;
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / kRate, u = t / dur;
    // The pitch arches up and ends lower than it began: a 1000 Hz call passes about 1249 Hz midway
    // and finishes at 850.
    float f = pitch * (1.0f + 0.35f * std::sin(3.14159f * u)) * (1.0f - 0.15f * u);
    phase += f / kRate;
    float env = std::sin(3.14159f * u);
    env *= env;
    float ph = kTwoPi * static_cast<float>(phase);
    float v = std::sin(ph + 1.6f * std::sin(ph * 2.0f)) * 0.6f + std::sin(ph * 3.0f) * 0.15f;
    s[start + i] += amp * env * v;
  }
}

void makeNature(std::vector<float>& s) {
  // Waves whose swell repeats a whole number of times in the loop, and gulls away
  // from the seam. The tail is crossfaded into the head so it repeats seamlessly.
  const float loop = kNatureLoop, fade = 1.0f;
  // One second longer than the loop, to supply the tail that is blended into the head.
  std::vector<float> x(samplesFor(loop + fade), 0.0f);
  Noise n(1234);
  LowPass a, b, c;
  a.set(500.0f);
  b.set(1400.0f);
  c.set(160.0f);
  float swell = 0, swell2 = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (i % 32 == 0) {  // the swell is slow: a fresh value every 32 samples is plenty
      float t = static_cast<float>(i) / kRate;
      // Four swells fit in the 24 s loop and the second layer has seven, so both are back at their
      // starting point when it repeats.
      swell = 0.5f + 0.5f * std::sin(kTwoPi * t * 4.0f / loop - 1.3f);
      swell2 = 0.5f + 0.5f * std::sin(kTwoPi * t * 7.0f / loop + 0.4f);
    }
    float v = n.next();
    float surf = b(v) * (0.15f + 0.5f * swell * swell) + a(v) * 0.9f * swell2 + c(v) * 1.4f;
    x[i] = surf;
  }
  const std::pair<float, float> calls[] = {{3.1f, 1150.0f}, {3.45f, 1250.0f}, {9.8f, 1050.0f},
                                           {15.2f, 1200.0f}, {15.5f, 1100.0f}, {15.85f, 1300.0f},
                                           {20.4f, 1180.0f}};
  for (auto [t, f] : calls) gull(x, t, f, 0.12f);
  // The reads at L + i below need x to hold L + F samples, so the clip must be registered with
  // kNatureLoop as its length.
  const size_t L = s.size(), F = samplesFor(fade);
  for (size_t i = 0; i < L; ++i) s[i] = x[i];
  for (size_t i = 0; i < F; ++i) {
    float u = static_cast<float>(i) / static_cast<float>(F);
    // At i = 0 this is exactly x[L], the sample that follows the loop's last one, x[L - 1], so the
    // wrap is continuous. The squared weights add up to 1 throughout.
    s[i] = x[i] * std::sqrt(u) + x[L + i] * std::sqrt(1.0f - u);  // equal power: no dip
  }
  synth::normalize(s, 0.6f);
}

constexpr float kRainLoop = 6.0f;  // seconds

// Rain: a soft hiss of many small drops, and now and then a nearer one ringing on
// the water. The tail is crossfaded into the head so it repeats seamlessly.
void makeRain(std::vector<float>& s) {
  const float fade = 0.5f;
  std::vector<float> x(samplesFor(kRainLoop + fade), 0.0f);
  Noise n(4321);
  LowPass hiss, body;
  hiss.set(3200.0f);
  body.set(700.0f);
  for (size_t i = 0; i < x.size(); ++i) {
    const float v = n.next();
    x[i] = hiss(v) * 0.5f + body(v) * 0.35f;
  }
  // Drops: short decaying plinks, pitched like water, at fixed places in the loop.
  for (int k = 0; k < 48; ++k) {
    const float t = std::fmod(static_cast<float>(k) * 0.6180339f * kRainLoop, kRainLoop);
    const float f = 900.0f + static_cast<float>((k * 337) % 900);
    const size_t at = samplesFor(t), len = samplesFor(0.05f);
    for (size_t j = 0; j < len && at + j < x.size(); ++j) {
      const float u = static_cast<float>(j) / kRate;
      x[at + j] += 0.25f * std::sin(kTwoPi * f * u) * std::exp(-u * 90.0f);
    }
  }
  const size_t L = s.size(), F = samplesFor(fade);
  for (size_t i = 0; i < L; ++i) s[i] = x[i];
  for (size_t i = 0; i < F; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(F);
    s[i] = x[i] * std::sqrt(u) + x[L + i] * std::sqrt(1.0f - u);
  }
  synth::normalize(s, 0.5f);
}

}  // namespace

// Storage at namespace scope: it outlives the threads that may be making clips.
#define QH_CLIP(fn, name, seconds, fill)                                            \
  namespace {                                                                       \
  std::once_flag fn##Flag;                                                          \
  AudioClipRef fn##Clip;                                                            \
  }                                                                                 \
  AudioClipRef fn() {                                                               \
    std::call_once(fn##Flag, [] { fn##Clip = onFirstPlay(name, seconds, fill); }); \
    return fn##Clip;                                                                \
  }

QH_CLIP(soundClick, "click", 0.06f, makeClick)
QH_CLIP(soundBuild, "build", 1.1f, makeBuild)
QH_CLIP(soundDestroy, "destroy", 1.0f, makeDestroy)
QH_CLIP(soundCoins, "coins", 0.7f, makeCoins)
QH_CLIP(soundGold, "gold", 1.6f, makeGold)
QH_CLIP(soundGems, "gems", 1.3f, makeGems)
QH_CLIP(soundCrowns, "crowns", 1.5f, makeCrowns)
QH_CLIP(soundChest, "chest", 1.8f, makeChest)
QH_CLIP(soundFirework, "firework", 2.4f, makeFirework)
QH_CLIP(soundNature, "nature", kNatureLoop, makeNature)
QH_CLIP(soundRain, "rain", kRainLoop, makeRain)
#undef QH_CLIP

}  // namespace qh::content
