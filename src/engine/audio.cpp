/*
 * Makes clip samples on first use and turns the play, stop and volume calls of a source into calls
 * on the engine's audio backend, keyed by the source's id. Whether a source is playing is worked
 * out from the engine time at play() and the clip's length, not asked of the backend, so it reads
 * the same with no backend.
 */
#include "engine/audio.hpp"

#include <atomic>

#include "engine/engine.hpp"

namespace qh {

std::shared_ptr<const AudioClip> AudioClip::onDemand(std::string name, int sampleRate, int channels,
                                                     size_t frames, std::function<std::vector<float>()> make) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->sampleRate = sampleRate;
  c->channels = channels;
  c->lazy_ = std::make_shared<OnDemand>();
  c->lazy_->frames = frames;
  c->lazy_->make = std::move(make);
  return c;
}

const std::vector<float>& AudioClip::pcm() const {
  if (!lazy_) return samples;
  OnDemand& d = *lazy_;
  // If `make` throws, the flag stays unset and the next caller tries again.
  std::call_once(d.once, [&d] {
    if (d.make) d.pcm = d.make();
    d.make = nullptr;  // its captures are not needed again
    // Pairs with the acquire load in generated(): a thread that reads true there also sees the
    // finished samples.
    d.done.store(true, std::memory_order_release);
  });
  return d.pcm;
}

bool AudioClip::generated() const { return !lazy_ || lazy_->done.load(std::memory_order_acquire); }

uint64_t AudioSource::nextId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

AudioSource::~AudioSource() {
  // Only a source that played has an object (and so an engine).
  if (playStartedAt_ >= 0.0 && isPlaying())
    if (auto* b = engine().audioBackend()) b->stop(id_);
}

void AudioSource::play() {
  Engine& e = engine();
  playStartedAt_ = e.time();
  if (clip && e.audioBackend()) e.audioBackend()->play(id_, clip, volume, loop);
}

void AudioSource::stop() {
  // A source that has not played may have no object, so this must return before engine() is used.
  if (playStartedAt_ < 0.0) return;
  playStartedAt_ = -1.0;
  if (auto* b = engine().audioBackend()) b->stop(id_);
}

void AudioSource::playOneShot(const AudioClipRef& c, float volumeScale) {
  if (!c) return;
  if (auto* b = engine().audioBackend()) b->playOneShot(id_, c, volume * volumeScale);
}

void AudioSource::setVolume(float v) {
  volume = v;
  if (auto* b = engine().audioBackend()) b->setVolume(id_, v);
}

bool AudioSource::isPlaying() const {
  if (playStartedAt_ < 0.0 || !clip) return false;
  if (loop) return true;
  // Frame times summed in doubles: a clip of n frames' length ends after n frames.
  return engine().time() - playStartedAt_ + 1e-6 < clip->length();
}

void AudioSource::start() {
  if (playOnStart) play();
}

}  // namespace qh
