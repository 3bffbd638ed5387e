#include "platform/web/web_audio.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace qh::web {
namespace {

// Overlapping effects beyond this many just wait for a free voice.
constexpr size_t kMaxOneShots = 16;

EM_JS(void, qh_js_register_audio, (), {
  if (typeof AL === 'undefined' || !AL.currentCtx || !AL.currentCtx.audioCtx) return;
  Module.qhAudioContexts = Module.qhAudioContexts || [];
  Module.qhAudioContexts.push(AL.currentCtx.audioCtx);
});

}  // namespace

WebAudio::WebAudio() {
  device_ = alcOpenDevice(nullptr);
  if (!device_) return;
  context_ = alcCreateContext(device_, nullptr);
  if (!context_) return;
  alcMakeContextCurrent(context_);
  qh_js_register_audio();
}

WebAudio::~WebAudio() {
  if (context_) {
    for (auto& [id, v] : voices_) alDeleteSources(1, &v);
    if (!oneShots_.empty()) alDeleteSources(static_cast<ALsizei>(oneShots_.size()), oneShots_.data());
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.second);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

ALuint WebAudio::buffer(const AudioClipRef& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.second;
  std::vector<int16_t> pcm(clip->samples.size());
  std::transform(clip->samples.begin(), clip->samples.end(), pcm.begin(), [](float s) {
    return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
  });
  ALuint b = 0;
  alGenBuffers(1, &b);
  alBufferData(b, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate);
  buffers_[clip.get()] = {clip, b};
  return b;
}

ALuint WebAudio::oneShotVoice() {
  for (ALuint v : oneShots_) {
    ALint state = 0;
    alGetSourcei(v, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return v;
  }
  if (oneShots_.size() >= kMaxOneShots) return 0;
  ALuint v = 0;
  alGenSources(1, &v);
  oneShots_.push_back(v);
  return v;
}

void WebAudio::playOneShot(uint64_t, const AudioClipRef& clip, float volume) {
  if (!context_ || !clip || clip->samples.empty()) return;
  const ALuint v = oneShotVoice();
  if (!v) return;
  alSourceStop(v);
  alSourcei(v, AL_BUFFER, static_cast<ALint>(buffer(clip)));
  alSourcei(v, AL_LOOPING, AL_FALSE);
  alSourcef(v, AL_GAIN, volume);
  alSourcePlay(v);
}

void WebAudio::play(uint64_t source, const AudioClipRef& clip, float volume, bool loop) {
  if (!context_ || !clip || clip->samples.empty()) return;
  ALuint& v = voices_[source];
  if (!v) alGenSources(1, &v);
  alSourceStop(v);
  alSourcei(v, AL_BUFFER, static_cast<ALint>(buffer(clip)));
  alSourcei(v, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(v, AL_GAIN, volume);
  alSourcePlay(v);
}

void WebAudio::stop(uint64_t source) {
  auto it = voices_.find(source);
  if (it == voices_.end()) return;
  alSourceStop(it->second);
  alDeleteSources(1, &it->second);
  voices_.erase(it);
}

void WebAudio::setVolume(uint64_t source, float volume) {
  auto it = voices_.find(source);
  if (it != voices_.end()) alSourcef(it->second, AL_GAIN, volume);
}

void WebAudio::setListenerVolume(float volume) {
  if (context_) alListenerf(AL_GAIN, volume);
}

}  // namespace qh::web
