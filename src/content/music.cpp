#include "content/music.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>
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
  size_t len = v.room(0.6f);
  float prev = 0.0f;
  size_t idx = 0;
  for (size_t i = 0; i < len; ++i) {
    float cur = line[idx];
    float next = 0.996f * 0.5f * (cur + prev);
    prev = cur;
    line[idx] = next;
    if (++idx == period) idx = 0;
    float t = static_cast<float>(i) / kRate;
    float rel = t > v.seconds ? std::exp(-(t - v.seconds) * 8.0f) : 1.0f;
    v.out[v.start + i] += v.amp * cur * rel;
  }
}

// A wave-table oscillator with a wrapped phase: no divisions, no floor per sample.
struct Osc {
  const float* table;
  float phase = 0, step = 0;
  Osc(const Wave& w, float freq) : table(w.table.data()), step(freq / kRate) {}
  float next() {
    float f = phase * 2048.0f;
    auto i = static_cast<int>(f);
    float frac = f - static_cast<float>(i);
    float v = table[i] + (table[i + 1] - table[i]) * frac;
    phase += step;
    if (phase >= 1.0f) phase -= 1.0f;
    return v;
  }
  float at(float ph) const {  // a phase offset from the current phase (FM)
    ph += phase;
    ph -= std::floor(ph);
    float f = ph * 2048.0f;
    auto i = static_cast<int>(f);
    float frac = f - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * frac;
  }
};

// exp(-t * rate) one sample at a time.
float decayStep(float rate) { return std::exp(-rate / kRate); }

void marimba(const Voice& v) {
  const Wave& s = Wave::get(Wave::Sine);
  size_t len = v.room(0.8f);
  Osc a(s, v.freq), b(s, v.freq * 3.93f), c(s, v.freq * 9.2f);
  float ea = 1, eb = 0.35f, ec = 0.1f, ka = decayStep(5), kb = decayStep(18), kc = decayStep(45);
  const size_t attack = static_cast<size_t>(kRate / 800.0f);
  for (size_t i = 0; i < len; ++i) {
    float x = a.next() * ea + b.next() * eb + c.next() * ec;
    ea *= ka;
    eb *= kb;
    ec *= kc;
    float att = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
    v.out[v.start + i] += v.amp * att * x;
  }
}

void bell(const Voice& v) {
  const Wave& s = Wave::get(Wave::Sine);
  size_t len = v.room(1.6f);
  Osc car(s, v.freq), mod(s, v.freq * 2.0f);
  float env = 1, index = 1.2f * 0.16f, ke = decayStep(2.2f), ki = decayStep(3.0f);
  const size_t attack = static_cast<size_t>(kRate / 600.0f);
  for (size_t i = 0; i < len; ++i) {
    float m = mod.next();
    float x = car.at(index * m);
    car.next();
    float att = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
    v.out[v.start + i] += v.amp * env * att * x;
    env *= ke;
    index *= ki;
  }
}

void pad(const Voice& v) {
  const Wave& w = Wave::get(Wave::Saw);
  size_t len = v.room(0.6f);
  LowPass lp;
  lp.set(900.0f);
  Osc a(w, v.freq * 1.003f), b(w, v.freq * 0.997f);
  const auto hold = static_cast<size_t>(v.seconds * kRate), rise = static_cast<size_t>(0.4f * kRate);
  float rel = 1, kr = decayStep(6.0f);
  for (size_t i = 0; i < len; ++i) {
    float env = i < rise ? static_cast<float>(i) / static_cast<float>(rise) : 1.0f;
    if (i > hold) rel *= kr;
    v.out[v.start + i] += v.amp * env * rel * lp(0.5f * (a.next() + b.next()));
  }
}

void bass(const Voice& v) {
  const Wave& tri = Wave::get(Wave::Triangle);
  const Wave& sine = Wave::get(Wave::Sine);
  size_t len = v.room(0.1f);
  LowPass lp;
  lp.set(700.0f);
  Osc a(tri, v.freq), b(sine, v.freq);
  const auto hold = static_cast<size_t>(v.seconds * kRate), attack = static_cast<size_t>(kRate / 300.0f);
  float body = 0.3f, kb = decayStep(6.0f), rel = 1, kr = decayStep(40.0f);
  for (size_t i = 0; i < len; ++i) {
    float att = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
    if (i > hold) rel *= kr;
    float env = att * (0.7f + body) * rel;
    body *= kb;
    v.out[v.start + i] += v.amp * env * lp(0.6f * a.next() + 0.6f * b.next());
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

// A small room: two combs and an all-pass (tuned for 22 kHz).
void room(std::vector<float>& s, float wet) {
  if (wet <= 0.0f) return;
  std::vector<float> c1(557, 0.0f), c2(683, 0.0f), ap(223, 0.0f);
  size_t i1 = 0, i2 = 0, ia = 0;
  for (float& x : s) {
    float y1 = c1[i1], y2 = c2[i2];
    c1[i1] = x + y1 * 0.7f;
    c2[i2] = x + y2 * 0.68f;
    if (++i1 == c1.size()) i1 = 0;
    if (++i2 == c2.size()) i2 = 0;
    float sum = (y1 + y2) * 0.5f;
    float buf = ap[ia];
    ap[ia] = sum + buf * 0.5f;
    if (++ia == ap.size()) ia = 0;
    x = x * (1.0f - wet * 0.5f) + (buf - sum) * wet;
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

// out += gain * in, for the compiler to vectorize.
void mix(float* __restrict out, const float* __restrict in, size_t n, float gain) {
  for (size_t i = 0; i < n; ++i) out[i] += gain * in[i];
}

size_t frames(const Song& song) {
  return static_cast<size_t>((static_cast<float>(song.seconds()) + kTail) * kRate);
}

std::vector<float> render(const Song& song) {
  const float secPerBeat = 60.0f / song.bpm;
  std::vector<float> out(frames(song), 0.0f);
  // Songs repeat their chords and figures, so each distinct note is synthesized
  // once and mixed in wherever it sounds, at its own loudness.
  std::map<std::tuple<int, int, int>, std::vector<float>> voices;
  auto voiceFor = [&](const Note& n) -> const std::vector<float>& {
    auto key = std::make_tuple(static_cast<int>(n.instrument), static_cast<int>(std::lround(n.pitch * 8.0f)),
                               static_cast<int>(std::lround(n.length * 64.0f)));
    auto it = voices.find(key);
    if (it != voices.end()) return it->second;
    static const float ring[] = {0.6f, 0.8f, 1.6f, 0.6f, 0.1f, 0.4f, 0.3f, 0.3f};  // by instrument
    std::vector<float> buf(static_cast<size_t>((n.length * secPerBeat + ring[static_cast<int>(n.instrument)]) * kRate) + 1, 0.0f);
    Voice v{buf, 0, n.length * secPerBeat, synth::midiToHz(n.pitch), 1.0f};
    auto seed = static_cast<uint32_t>(voices.size() + 1);
    switch (n.instrument) {
      case Instrument::Pluck: pluck(v, seed); break;
      case Instrument::Marimba: marimba(v); break;
      case Instrument::Bell: bell(v); break;
      case Instrument::Pad: pad(v); break;
      case Instrument::Bass: bass(v); break;
      case Instrument::Kick: kick(v); break;
      case Instrument::Hat: noiseHit(v, 0.03f, 6000.0f, true, seed); break;
      case Instrument::Shaker: {
        v.amp = 0.5f;
        noiseHit(v, 0.05f, 4000.0f, true, seed);
        break;
      }
    }
    // Trim the silent tail so mixing skips it.
    size_t last = buf.size();
    while (last > 0 && std::abs(buf[last - 1]) < 1e-5f) --last;
    buf.resize(last);
    return voices.emplace(key, std::move(buf)).first->second;
  };
  for (const Note& n : song.notes) {
    auto start = static_cast<size_t>(n.beat * secPerBeat * kRate);
    if (start >= out.size()) continue;
    const auto& v = voiceFor(n);
    mix(out.data() + start, v.data(), std::min(v.size(), out.size() - start), n.velocity);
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
// At namespace scope, so they outlive the threads that may be making them.
std::once_flag gSongOnce[kSongs];
AudioClipRef gSongs[kSongs];
}  // namespace

int songCount() { return kSongs; }

AudioClipRef song(int index) {
  index = std::clamp(index, 0, kSongs - 1);
  auto i = static_cast<size_t>(index);
  // Only the score is written here; the samples are rendered when the song is first played.
  std::call_once(gSongOnce[i], [i] {
    music::Song s = i == 0 ? music::harbourMorning() : music::eveningTide();
    const size_t n = music::frames(s);
    std::string name = s.name;
    gSongs[i] = AudioClip::onDemand(std::move(name), kAudioRate, 1, n,
                                    [s = std::move(s)] { return music::render(s); });
  });
  return gSongs[i];
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// No threads in the browser build: the clips are made when first asked for.
void prepareAudio() {}
#else
namespace {
// Threads that make the clips ahead of their first use; joined at exit so none
// outlives the clips it writes.
struct Preparers {
  std::mutex lock;
  std::vector<std::thread> threads;
  ~Preparers() {
    for (auto& t : threads)
      if (t.joinable()) t.join();
  }
};
Preparers& preparers() {
  static Preparers p;
  return p;
}
}  // namespace

void prepareAudio() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& p = preparers();
    std::lock_guard<std::mutex> g(p.lock);
    try {
      // Each thread holds its clip, so the clip outlives the thread's work.
      p.threads.emplace_back([c = song(0)] { c->pcm(); });
      p.threads.emplace_back([c = song(1)] { c->pcm(); });
      p.threads.emplace_back([] {
        for (auto get : {soundNature, soundClick, soundBuild, soundDestroy, soundCoins, soundGold,
                         soundGems, soundCrowns, soundChest, soundFirework})
          get()->pcm();
      });
    } catch (const std::system_error&) {
      // Without threads the clips are simply made on first use.
    }
  });
}
#endif

std::vector<AudioClipRef> songs() {
  std::vector<AudioClipRef> all;
  for (int i = 0; i < kSongs; ++i) all.push_back(song(i));
  return all;
}

}  // namespace qh::content
