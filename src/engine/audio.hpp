#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.hpp"

namespace qh {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1
  double length() const {
    return sampleRate > 0 && channels > 0
               ? static_cast<double>(samples.size()) / channels / sampleRate
               : 0.0;
  }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// What the engine asks of a sound device. Volumes are already multiplied out
// (source volume times one-shot scale); the listener volume is applied by the backend.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void playOneShot(uint64_t source, const AudioClipRef& clip, float volume) = 0;
  virtual void play(uint64_t source, const AudioClipRef& clip, float volume, bool loop) = 0;
  virtual void stop(uint64_t source) = 0;
  virtual void setVolume(uint64_t source, float volume) = 0;
  virtual void setListenerVolume(float volume) = 0;
};

class AudioSource : public Component {
 public:
  ~AudioSource() override;
  AudioClipRef clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnStart = false;

  void play();
  void stop();
  void playOneShot(const AudioClipRef& c, float volumeScale = 1.0f);
  void setVolume(float v);
  bool isPlaying() const;  // a looping or not yet finished clip
  uint64_t id() const { return id_; }

  void start() override;

 private:
  uint64_t id_ = nextId();
  double playStartedAt_ = -1.0;
  static uint64_t nextId();
};

}  // namespace qh
