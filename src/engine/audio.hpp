#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/object.hpp"

namespace qh {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1; a made-on-demand clip leaves it empty

  // A clip whose samples are made by `make` the first time pcm() is asked for, on
  // whichever thread asks first; its length is known without making them.
  static std::shared_ptr<const AudioClip> onDemand(std::string name, int sampleRate, int channels,
                                                   size_t frames, std::function<std::vector<float>()> make);

  // The samples, made now if they have not been yet (other callers wait for them).
  const std::vector<float>& pcm() const;
  // Whether pcm() would return at once: the samples exist.
  bool generated() const;
  double length() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0;
    const double frames = lazy_ ? static_cast<double>(lazy_->frames)
                                : static_cast<double>(samples.size()) / channels;
    return frames / sampleRate;
  }

 private:
  struct OnDemand {
    size_t frames = 0;
    std::function<std::vector<float>()> make;
    std::once_flag once;
    std::atomic<bool> done{false};
    std::vector<float> pcm;
  };
  std::shared_ptr<OnDemand> lazy_;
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
