#include "content/music.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>

#include "content/sounds.hpp"

namespace qh::content {

namespace music {

namespace {

using synth::LowPass;
using synth::Noise;
using synth::Wave;
constexpr float kRate = static_cast<float>(kAudioRate);
constexpr float kTail = 2.0f;  // seconds after the last beat for the ring-out

// -------------------------------------------------------------- instruments

struct Voice {
  std::vector<float>& out;
  size_t start;
  float seconds;  // note length
  float freq;
  float amp;
  size_t room(float extra) const {
    size_t want = static_cast<size_t>((seconds + extra) * kRate);
    return std::min(want, out.size() - std::min(out.size(), start));
  }
};

void pluck(const Voice& v, uint32_t seed) {
  // Karplus-Strong: a burst of noise circulating in a delay line the length of one period.
  size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / v.freq));
  std::vector<float> line(period);
  Noise n(seed);
  LowPass lp;
  lp.set(3000.0f);
  for (auto& x : line) x = lp(n.next());
  size_t len = v.room(0.9f);
  float prev = 0.0f;
  size_t idx = 0;
  for (size_t i = 0; i < len; ++i) {
    float cur = line[idx];
    float next = 0.996f * 0.5f * (cur + prev);
    prev = cur;
    line[idx] = next;
    idx = (idx + 1) % period;
    float t = static_cast<float>(i) / kRate;
    float rel = t > v.seconds ? std::exp(-(t - v.seconds) * 8.0f) : 1.0f;
    v.out[v.start + i] += v.amp * cur * rel;
  }
}

void marimba(const Voice& v) {
  const Wave& s = Wave::get(Wave::Sine);
  size_t len = v.room(0.8f);
  double p1 = 0, p2 = 0, p3 = 0;
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / kRate;
    p1 += v.freq / kRate;
    p2 += v.freq * 3.93f / kRate;
    p3 += v.freq * 9.2f / kRate;
    float a = std::min(1.0f, t * 800.0f);
    float x = s.at(p1) * std::exp(-t * 5.0f) + 0.35f * s.at(p2) * std::exp(-t * 18.0f) +
              0.1f * s.at(p3) * std::exp(-t * 45.0f);
    v.out[v.start + i] += v.amp * a * x;
  }
}

void bell(const Voice& v) {
  const Wave& s = Wave::get(Wave::Sine);
  size_t len = v.room(1.6f);
  double pc = 0, pm = 0;
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / kRate;
    pm += v.freq * 2.0f / kRate;
    pc += v.freq / kRate;
    float index = 1.2f * std::exp(-t * 3.0f);
    float env = std::min(1.0f, t * 600.0f) * std::exp(-t * 2.2f);
    v.out[v.start + i] += v.amp * env * s.at(pc + index * s.at(pm) * 0.16);
  }
}

void pad(const Voice& v) {
  const Wave& w = Wave::get(Wave::Saw);
  size_t len = v.room(0.6f);
  LowPass lp;
  lp.set(900.0f);
  double a = 0, b = 0;
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / kRate;
    a += v.freq * 1.003f / kRate;
    b += v.freq * 0.997f / kRate;
    float env = std::min(1.0f, t / 0.4f) * (t > v.seconds ? std::exp(-(t - v.seconds) * 6.0f) : 1.0f);
    v.out[v.start + i] += v.amp * env * lp(0.5f * (w.at(a) + w.at(b)));
  }
}

void bass(const Voice& v) {
  const Wave& tri = Wave::get(Wave::Triangle);
  const Wave& sine = Wave::get(Wave::Sine);
  size_t len = v.room(0.1f);
  LowPass lp;
  lp.set(700.0f);
  double p = 0;
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / kRate;
    p += v.freq / kRate;
    float env = std::min(1.0f, t * 300.0f) * (0.7f + 0.3f * std::exp(-t * 6.0f)) *
                (t > v.seconds ? std::exp(-(t - v.seconds) * 40.0f) : 1.0f);
    v.out[v.start + i] += v.amp * env * lp(0.6f * tri.at(p) + 0.6f * sine.at(p));
  }
}

void kick(const Voice& v) {
  const Wave& s = Wave::get(Wave::Sine);
  size_t len = std::min<size_t>(v.room(0.4f), static_cast<size_t>(0.4f * kRate));
  double p = 0;
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / kRate;
    p += (45.0f + 75.0f * std::exp(-t * 30.0f)) / kRate;
    v.out[v.start + i] += v.amp * s.at(p) * std::exp(-t * 9.0f);
  }
}

void noiseHit(const Voice& v, float decay, float cutoff, bool high, uint32_t seed) {
  Noise n(seed);
  LowPass lp;
  lp.set(cutoff);
  size_t len = std::min<size_t>(v.room(0.3f), static_cast<size_t>(decay * 6.0f * kRate));
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / kRate;
    float x = n.next();
    float f = lp(x);
    float y = high ? x - f : f;
    v.out[v.start + i] += v.amp * y * std::exp(-t / decay) * std::min(1.0f, t * 3000.0f);
  }
}

// A small room: three combs and an all-pass (tuned for 22 kHz).
void room(std::vector<float>& s, float wet) {
  if (wet <= 0.0f) return;
  const std::array<size_t, 3> d = {557, 617, 683};
  std::array<std::vector<float>, 3> lines;
  std::array<size_t, 3> at{};
  for (size_t k = 0; k < 3; ++k) lines[k].assign(d[k], 0.0f);
  std::vector<float> ap(223, 0.0f);
  size_t api = 0;
  LowPass damp[3];
  for (auto& f : damp) f.set(3500.0f);
  for (float& x : s) {
    float sum = 0.0f;
    for (size_t k = 0; k < 3; ++k) {
      float y = lines[k][at[k]];
      lines[k][at[k]] = x + damp[k](y) * 0.72f;
      at[k] = (at[k] + 1) % d[k];
      sum += y;
    }
    sum *= 0.33f;
    float buf = ap[api];
    float out = -sum + buf;
    ap[api] = sum + buf * 0.5f;
    api = (api + 1) % ap.size();
    x = x * (1.0f - wet * 0.5f) + out * wet;
  }
}

// -------------------------------------------------------------- writing songs

// Degrees of a major scale as semitones above the tonic.
float degreeToMidi(int tonic, int degree) {
  static const int steps[7] = {0, 2, 4, 5, 7, 9, 11};
  int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  int d = degree - oct * 7;
  return static_cast<float>(tonic + 12 * oct + steps[d]);
}

struct Writer {
  Song& song;
  int tonic;  // MIDI note of the key's tonic in the melody's octave
  Noise rng;
  Writer(Song& s, int t, uint32_t seed) : song(s), tonic(t), rng(seed) {}

  void add(float beat, float len, float pitch, float vel, Instrument in) {
    song.notes.push_back({beat, len, pitch, vel, in});
  }

  // A melody over `bars` bars of chords (scale degrees of their roots), made of
  // a motif per two bars: steps along the scale that land on chord tones.
  std::vector<std::pair<float, int>> motif(const std::vector<int>& roots, int beatsPerBar,
                                           uint32_t seed) {
    Noise r(seed);
    static const std::vector<std::vector<float>> rhythms4 = {
        {0, 1, 1.5f, 2, 3}, {0, 0.5f, 1, 2, 2.5f, 3}, {0, 1.5f, 2, 3, 3.5f}, {0, 1, 2, 2.5f, 3.5f}};
    static const std::vector<std::vector<float>> rhythms3 = {{0, 1, 2}, {0, 1.5f, 2}, {0, 2}, {0, 0.5f, 1, 2}};
    const auto& rh = beatsPerBar == 3 ? rhythms3 : rhythms4;
    std::vector<std::pair<float, int>> out;
    int deg = 7 + roots[0];
    for (size_t bar = 0; bar < roots.size(); ++bar) {
      const auto& pattern = rh[r.nextInt() % rh.size()];
      for (float b : pattern) {
        int step = static_cast<int>(r.nextInt() % 5) - 2;
        if (step == 0) step = (r.nextInt() % 2) ? 1 : -1;
        deg += step;
        bool strong = b == 0.0f || (beatsPerBar == 4 && b == 2.0f);
        if (strong) {
          // Snap to the nearest tone of this bar's chord.
          int root = roots[bar], best = deg, bestDist = 99;
          for (int cand = deg - 3; cand <= deg + 3; ++cand) {
            int rel = ((cand - root) % 7 + 7) % 7;
            if (rel == 0 || rel == 2 || rel == 4) {
              if (std::abs(cand - deg) < bestDist) {
                bestDist = std::abs(cand - deg);
                best = cand;
              }
            }
          }
          deg = best;
        }
        deg = std::clamp(deg, 3, 12);
        out.push_back({static_cast<float>(bar * static_cast<size_t>(beatsPerBar)) + b, deg});
      }
    }
    return out;
  }

  void melody(float startBeat, const std::vector<std::pair<float, int>>& m, float spanBeats,
              Instrument in, float vel, int octave = 0) {
    for (size_t i = 0; i < m.size(); ++i) {
      float next = i + 1 < m.size() ? m[i + 1].first : spanBeats;
      float len = std::max(0.4f, next - m[i].first) * 0.9f;
      add(startBeat + m[i].first, len, degreeToMidi(tonic + 12 * octave, m[i].second), vel, in);
    }
  }

  void chordPad(float beat, float len, int root, float vel) {
    for (int k : {0, 2, 4}) add(beat, len, degreeToMidi(tonic - 12, root + k), vel, Instrument::Pad);
  }

  void arpeggio(float beat, int beats, int root, float vel) {
    static const int order[8] = {0, 2, 4, 7, 4, 2, 0, 2};
    for (int i = 0; i < beats * 2; ++i)
      add(beat + 0.5f * static_cast<float>(i), 0.5f, degreeToMidi(tonic - 12, root + order[i % 8]), vel,
          Instrument::Pluck);
  }

  void bassLine(float beat, int beats, int root, float vel) {
    float r = degreeToMidi(tonic - 24, root), fifth = degreeToMidi(tonic - 24, root + 4);
    if (beats == 3) {
      add(beat, 1.0f, r, vel, Instrument::Bass);
      return;
    }
    add(beat, 1.4f, r, vel, Instrument::Bass);
    add(beat + 1.5f, 0.4f, r, vel * 0.8f, Instrument::Bass);
    add(beat + 2.0f, 0.9f, fifth, vel * 0.9f, Instrument::Bass);
    add(beat + 3.0f, 0.9f, r + 12.0f, vel * 0.8f, Instrument::Bass);
  }

  void drums(float beat, int beats, bool kick, float vel) {
    for (int i = 0; i < beats * 2; ++i) {
      float b = beat + 0.5f * static_cast<float>(i);
      add(b, 0.25f, 0, vel * (i % 2 ? 0.9f : 0.5f), Instrument::Shaker);
      if (kick && i % 4 == 0) add(b, 0.5f, 0, vel, Instrument::Kick);
      if (kick && i % 4 == 2 && beats == 4) add(b, 0.25f, 0, vel * 0.7f, Instrument::Hat);
    }
  }
};

}  // namespace

Song harbourMorning() {
  Song s;
  s.name = "Harbour Morning";
  s.bpm = 100;
  s.reverb = 0.22f;
  Writer w(s, 65, 2024);  // F major
  const std::vector<int> verse = {0, 4, 5, 3};   // I V vi IV
  const std::vector<int> bridge = {3, 4, 2, 5};  // IV V iii vi
  const std::vector<int> close = {3, 4, 0, 0};
  auto a1 = w.motif({verse[0], verse[1]}, 4, 11), a2 = w.motif({verse[2], verse[3]}, 4, 12);
  auto b1 = w.motif({bridge[0], bridge[1]}, 4, 21), b2 = w.motif({bridge[2], bridge[3]}, 4, 22);
  auto c1 = w.motif({close[0], close[1]}, 4, 31), c2 = w.motif({close[2], close[3]}, 4, 32);
  float beat = 0;
  auto section = [&](const std::vector<int>& chords, int reps, bool tune, bool kick, Instrument lead,
                     const std::vector<std::pair<float, int>>* m1, const std::vector<std::pair<float, int>>* m2) {
    for (int r = 0; r < reps; ++r) {
      for (size_t bar = 0; bar < chords.size(); ++bar) {
        float b = beat + 4.0f * static_cast<float>(bar);
        w.chordPad(b, 4.0f, chords[bar], 0.16f);
        w.arpeggio(b, 4, chords[bar], 0.22f);
        w.bassLine(b, 4, chords[bar], 0.5f);
        w.drums(b, 4, kick, 0.35f);
      }
      if (tune) {
        w.melody(beat, *m1, 8.0f, lead, 0.5f);
        w.melody(beat + 8.0f, *m2, 8.0f, lead, 0.5f);
      }
      beat += 4.0f * static_cast<float>(chords.size());
    }
  };
  section(verse, 1, false, false, Instrument::Marimba, nullptr, nullptr);  // intro
  section(verse, 2, true, false, Instrument::Marimba, &a1, &a2);
  section(bridge, 2, true, true, Instrument::Bell, &b1, &b2);
  section(verse, 2, true, true, Instrument::Marimba, &a1, &a2);
  section(close, 1, true, false, Instrument::Marimba, &c1, &c2);
  // A last tonic chord to end on.
  w.chordPad(beat, 3.0f, 0, 0.18f);
  w.add(beat, 2.0f, degreeToMidi(65, 7), 0.5f, Instrument::Bell);
  w.bassLine(beat, 3, 0, 0.5f);
  s.beats = beat + 3.0f;
  return s;
}

Song eveningTide() {
  Song s;
  s.name = "Evening Tide";
  s.bpm = 132;
  s.reverb = 0.3f;
  Writer w(s, 62, 77);  // D major, a slow waltz
  const std::vector<int> a = {0, 5, 3, 4};  // I vi IV V
  const std::vector<int> b = {3, 4, 2, 5};  // IV V iii vi
  const std::vector<int> c = {1, 4, 0, 0};  // ii V I I
  auto ma1 = w.motif({a[0], a[1]}, 3, 5), ma2 = w.motif({a[2], a[3]}, 3, 6);
  auto mb1 = w.motif({b[0], b[1]}, 3, 7), mb2 = w.motif({b[2], b[3]}, 3, 8);
  auto mc1 = w.motif({c[0], c[1]}, 3, 9), mc2 = w.motif({c[2], c[3]}, 3, 10);
  float beat = 0;
  auto section = [&](const std::vector<int>& chords, bool tune, Instrument lead,
                     const std::vector<std::pair<float, int>>& m1, const std::vector<std::pair<float, int>>& m2,
                     bool shaker) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
      float bt = beat + 3.0f * static_cast<float>(bar);
      int root = chords[bar];
      w.chordPad(bt, 3.0f, root, 0.14f);
      w.bassLine(bt, 3, root, 0.55f);
      // Oom-pah-pah: the chord plucked on the second and third beats.
      for (int k : {0, 2, 4}) {
        w.add(bt + 1.0f, 0.8f, degreeToMidi(62 - 12, root + k), 0.14f, Instrument::Pluck);
        w.add(bt + 2.0f, 0.8f, degreeToMidi(62 - 12, root + k), 0.12f, Instrument::Pluck);
      }
      if (shaker) w.drums(bt, 3, false, 0.25f);
    }
    if (tune) {
      w.melody(beat, m1, 6.0f, lead, 0.45f);
      w.melody(beat + 6.0f, m2, 6.0f, lead, 0.45f);
    }
    beat += 3.0f * static_cast<float>(chords.size());
  };
  section(a, false, Instrument::Bell, ma1, ma2, false);
  for (int round = 0; round < 2; ++round) {
    section(a, true, Instrument::Bell, ma1, ma2, round > 0);
    section(a, true, Instrument::Marimba, ma1, ma2, true);
    section(b, true, Instrument::Bell, mb1, mb2, true);
    section(b, true, Instrument::Marimba, mb1, mb2, true);
    section(c, true, Instrument::Bell, mc1, mc2, round > 0);
  }
  section(a, true, Instrument::Bell, ma1, ma2, false);
  w.chordPad(beat, 4.0f, 0, 0.16f);
  w.add(beat, 3.0f, degreeToMidi(62, 7), 0.45f, Instrument::Bell);
  w.bassLine(beat, 3, 0, 0.55f);
  s.beats = beat + 4.0f;
  return s;
}

std::vector<float> render(const Song& song) {
  const float secPerBeat = 60.0f / song.bpm;
  std::vector<float> out(static_cast<size_t>((static_cast<float>(song.seconds()) + kTail) * kRate), 0.0f);
  uint32_t seed = 1;
  for (const Note& n : song.notes) {
    Voice v{out, static_cast<size_t>(n.beat * secPerBeat * kRate), n.length * secPerBeat,
            synth::midiToHz(n.pitch), n.velocity};
    if (v.start >= out.size()) continue;
    ++seed;
    switch (n.instrument) {
      case Instrument::Pluck: pluck(v, seed); break;
      case Instrument::Marimba: marimba(v); break;
      case Instrument::Bell: bell(v); break;
      case Instrument::Pad: pad(v); break;
      case Instrument::Bass: bass(v); break;
      case Instrument::Kick: kick(v); break;
      case Instrument::Hat: noiseHit(v, 0.03f, 6000.0f, true, seed); break;
      case Instrument::Shaker: {
        Voice soft = v;
        soft.amp *= 0.5f;
        noiseHit(soft, 0.05f, 4000.0f, true, seed);
        break;
      }
    }
  }
  room(out, song.reverb);
  // Ease out the ring so the clip ends in silence.
  const size_t fade = static_cast<size_t>(0.5f * kRate);
  for (size_t i = 0; i < fade && i < out.size(); ++i)
    out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  synth::normalize(out, 0.7f);
  return out;
}

}  // namespace music

namespace {
constexpr int kSongs = 2;
}

int songCount() { return kSongs; }

AudioClipRef song(int index) {
  static std::once_flag flags[kSongs];
  static AudioClipRef clips[kSongs];
  index = std::clamp(index, 0, kSongs - 1);
  auto i = static_cast<size_t>(index);
  std::call_once(flags[i], [i] {
    music::Song s = i == 0 ? music::harbourMorning() : music::eveningTide();
    clips[i] = synth::makeClip(s.name.c_str(), music::render(s));
  });
  return clips[i];
}

std::vector<AudioClipRef> songs() {
  std::vector<AudioClipRef> all;
  for (int i = 0; i < kSongs; ++i) all.push_back(song(i));
  return all;
}

}  // namespace qh::content
