#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/audio.hpp"

namespace qh::web {

// Sound through the browser's OpenAL (Web Audio underneath). The browser holds
// the sound back until the player first touches the page; what plays before
// that, the music included, starts then.
class WebAudio : public AudioBackend {
 public:
  WebAudio();
  ~WebAudio() override;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  bool ok() const { return context_ != nullptr; }

  void playOneShot(uint64_t source, const AudioClipRef& clip, float volume) override;
  void play(uint64_t source, const AudioClipRef& clip, float volume, bool loop) override;
  void stop(uint64_t source) override;
  void setVolume(uint64_t source, float volume) override;
  void setListenerVolume(float volume) override;

 private:
  ALuint buffer(const AudioClipRef& clip);
  ALuint oneShotVoice();

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  // Clips are made once at start; holding them keeps a buffer from outliving
  // its clip's address.
  std::map<const AudioClip*, std::pair<AudioClipRef, ALuint>> buffers_;
  std::map<uint64_t, ALuint> voices_;  // the playing clip of each source
  std::vector<ALuint> oneShots_;
};

}  // namespace qh::web
