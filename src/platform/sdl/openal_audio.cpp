/*
 * Plays clips through OpenAL voices: a source keeps one voice for its own clip, while one-shots
 * share a pool that grows up to a fixed limit. Both paths get their samples from bufferFor, which
 * uploads a clip once and keeps its peak, and the gain is then limited by that peak. With deferred
 * making on, play() may queue a clip instead, and makeWaiting() later replays the queued request.
 * The context pointer is set only once the device and its context both work, so ok() guards the
 * OpenAL calls.
 */
#include "platform/sdl/openal_audio.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qh::desktop {

namespace {

ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }

// Volumes from the game may exceed 1 (a one-shot scale of 15 for the diamond
// trade); above this they only ask for "as loud as it goes".
constexpr float kMaxGain = 16.0f;

// Loud scales bring a clip of this peak up to full scale, never past it: no distortion.
float gainAt(float volume, float peak) {
  // NaN would pass through clamp unchanged, so anything not finite becomes silence first.
  float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, kMaxGain) : 0.0f;
  // With a peak of 0.25 the limit is 4: volume 15 gives 4, volume 0.5 stays 0.5.
  return std::min(v, 1.0f / peak);
}

}  // namespace

OpenAlAudio::OpenAlAudio(const char* deviceName) {
  ALCdevice* d = alcOpenDevice(deviceName);
  if (!d) {
    error_ = "no sound device could be opened; the game plays without sound";
    return;
  }
  ALCcontext* c = alcCreateContext(d, nullptr);
  if (!c || !alcMakeContextCurrent(c)) {
    if (c) alcDestroyContext(c);
    alcCloseDevice(d);
    error_ = "the sound device refused a context; the game plays without sound";
    return;
  }
  device_ = d;
  context_ = c;
  alListenerf(AL_GAIN, 1.0f);
  alListener3f(AL_POSITION, 0, 0, 0);
}

OpenAlAudio::~OpenAlAudio() {
  // The constructor cleans up after its own failures, so without a context there is nothing to
  // free.
  if (!context_) return;
  alcMakeContextCurrent(ctx(context_));
  for (auto& [key, id] : sources_) {
    alSourceStop(id);
    alDeleteSources(1, &id);
  }
  for (auto& o : oneShots_) {
    alSourceStop(o.id);
    alDeleteSources(1, &o.id);
  }
  // Buffers go after the voices, since OpenAL refuses to delete a buffer still attached to a
  // source.
  for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(ctx(context_));
  alcCloseDevice(dev(device_));
}

// The map is keyed by the clip's address, and the entry's own reference keeps that address from
// passing to another clip. Returned pointers survive later insertions. A failure is not
// remembered, so the next request tries again.
OpenAlAudio::Buffer* OpenAlAudio::bufferFor(const AudioClipRef& clip) {
  if (!clip || clip->sampleRate <= 0 || (clip->channels != 1 && clip->channels != 2)) return nullptr;
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return &it->second;
  // A clip made on demand is made here unless it was made ahead.
  const std::vector<float>& samples = clip->pcm();
  if (samples.empty()) return nullptr;
  // 16-bit PCM: every OpenAL has it, float data needs an extension.
  std::vector<int16_t> pcm(samples.size());
  float peak = 0.0f;
  for (size_t i = 0; i < pcm.size(); ++i) {
    float v = std::clamp(samples[i], -1.0f, 1.0f);
    peak = std::max(peak, std::abs(v));
    pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  Buffer b;
  b.clip = clip;
  // A silent clip has peak 0; using 1 avoids dividing by zero in gainAt.
  b.peak = peak > 0.0f ? peak : 1.0f;
  alGetError();  // an earlier call's error (a setting some OpenAL lacks) is not this buffer's
  alGenBuffers(1, &b.id);
  alBufferData(b.id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b.id);
    return nullptr;
  }
  return &buffers_.emplace(clip.get(), std::move(b)).first->second;
}

float OpenAlAudio::gainFor(const AudioClipRef& clip, float volume) {
  Buffer* b = ok() ? bufferFor(clip) : nullptr;
  return gainAt(volume, b ? b->peak : 1.0f);
}

unsigned OpenAlAudio::newSource() {
  ALuint id = 0;
  alGenSources(1, &id);
  // Placed at the listener itself and without rolloff, a voice is not made quieter by distance.
  alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(id, AL_POSITION, 0, 0, 0);
  // OpenAL's default maximum is 1, which would cut off the boost quiet clips get.
  alSourcef(id, AL_MAX_GAIN, kMaxGain);
  alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
  return id;
}

bool OpenAlAudio::sounding(unsigned id) const {
  ALint state = AL_STOPPED;
  alGetSourcei(id, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void OpenAlAudio::playOneShot(uint64_t source, const AudioClipRef& clip, float volume) {
  if (!ok()) return;
  Buffer* b = bufferFor(clip);
  if (!b) return;
  // Reuse a finished voice, else the oldest one gives way.
  OneShot* slot = nullptr;
  for (auto& o : oneShots_)
    if (!sounding(o.id)) {
      slot = &o;
      break;
    }
  if (!slot && oneShots_.size() < kMaxOneShots) {
    oneShots_.push_back({newSource(), 0, 0});
    slot = &oneShots_.back();
  }
  // All voices are busy: if their start numbers run from 5 to 36, number 5 is cut off and its
  // voice becomes 37.
  if (!slot) slot = &*std::min_element(oneShots_.begin(), oneShots_.end(),
                                       [](const OneShot& a, const OneShot& c) { return a.startedAt < c.startedAt; });
  // A buffer cannot be changed on a playing source, so the stop comes first.
  alSourceStop(slot->id);
  alSourcei(slot->id, AL_BUFFER, static_cast<ALint>(b->id));
  alSourcei(slot->id, AL_LOOPING, AL_FALSE);
  alSourcef(slot->id, AL_GAIN, gainFor(clip, volume));
  alSourcePlay(slot->id);
  slot->owner = source;
  slot->startedAt = ++counter_;
}

void OpenAlAudio::play(uint64_t source, const AudioClipRef& clip, float volume, bool loop) {
  if (!ok()) return;
  // The newest request replaces a queued one, so a source waits at most once.
  std::erase_if(waiting_, [&](const Waiting& w) { return w.source == source; });
  if (makeLater_ && clip && !clip->generated() && !buffers_.count(clip.get())) {
    // The old clip falls silent now, not when the new one is ready.
    if (auto it = sources_.find(source); it != sources_.end()) alSourceStop(it->second);
    waiting_.push_back({source, clip, volume, loop});
    return;
  }
  Buffer* b = bufferFor(clip);
  auto it = sources_.find(source);
  if (it == sources_.end()) it = sources_.emplace(source, newSource()).first;
  ALuint id = it->second;
  alSourceStop(id);
  // A null or unusable clip still stops what the source was playing.
  if (!b) return;
  alSourcei(id, AL_BUFFER, static_cast<ALint>(b->id));
  alSourcei(id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(id, AL_GAIN, gainFor(clip, volume));
  alSourcePlay(id);
}

bool OpenAlAudio::makeWaiting() {
  if (waiting_.empty()) return false;
  // Copied because the entry is erased before play() uses it.
  const Waiting w = waiting_.front();
  waiting_.erase(waiting_.begin());
  // Switched off for this call, or play() would put the same clip back in the queue.
  const bool later = std::exchange(makeLater_, false);
  play(w.source, w.clip, w.volume, w.loop);
  makeLater_ = later;
  return true;
}

bool OpenAlAudio::waiting(uint64_t source) const {
  return std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.source == source; });
}

void OpenAlAudio::stop(uint64_t source) {
  if (!ok()) return;
  std::erase_if(waiting_, [&](const Waiting& w) { return w.source == source; });
  auto it = sources_.find(source);
  if (it != sources_.end()) alSourceStop(it->second);
  for (auto& o : oneShots_)
    if (o.owner == source) alSourceStop(o.id);
}

void OpenAlAudio::setVolume(uint64_t source, float volume) {
  if (!ok()) return;
  // A queued clip starts later with the volume set meanwhile.
  for (auto& w : waiting_)
    if (w.source == source) w.volume = volume;
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  // Only the voice's id is stored per source, so the peak is found through the attached buffer;
  // with none attached it stays 1. One-shots keep the gain they started with.
  ALint buffer = 0;
  alGetSourcei(it->second, AL_BUFFER, &buffer);
  float peak = 1.0f;
  for (auto& [key, b] : buffers_)
    if (static_cast<ALint>(b.id) == buffer) peak = b.peak;
  alSourcef(it->second, AL_GAIN, gainAt(volume, peak));
}

void OpenAlAudio::setListenerVolume(float volume) {
  // Kept even without a device, so listenerVolume() still reports it.
  listener_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (ok()) alListenerf(AL_GAIN, listener_);
}

bool OpenAlAudio::isPlaying(uint64_t source) const {
  if (!ok()) return false;
  auto it = sources_.find(source);
  return it != sources_.end() && sounding(it->second);
}

int OpenAlAudio::voicesPlaying() const {
  if (!ok()) return 0;
  int n = 0;
  for (auto& [key, id] : sources_) n += sounding(id) ? 1 : 0;
  for (auto& o : oneShots_) n += sounding(o.id) ? 1 : 0;
  return n;
}

}  // namespace qh::desktop
