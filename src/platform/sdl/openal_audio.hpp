#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.hpp"

// The desktop's sound device through OpenAL. Without a device (no sound card, a
// server without audio) it stays silent and the game plays on.
namespace qh::desktop {

class OpenAlAudio : public AudioBackend {
 public:
  // Opens the default output device, or `deviceName` when given.
  explicit OpenAlAudio(const char* deviceName = nullptr);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  bool ok() const { return context_ != nullptr; }
  const std::string& error() const { return error_; }

  void playOneShot(uint64_t source, const AudioClipRef& clip, float volume) override;
  void play(uint64_t source, const AudioClipRef& clip, float volume, bool loop) override;
  void stop(uint64_t source) override;
  void setVolume(uint64_t source, float volume) override;
  void setListenerVolume(float volume) override;

  // For tests and statistics.
  bool isPlaying(uint64_t source) const;  // its clip (not its one-shots)
  int voicesPlaying() const;              // every sounding voice
  float listenerVolume() const { return listener_; }
  // The gain a voice of `clip` at `volume` gets: never past full scale.
  float gainFor(const AudioClipRef& clip, float volume);

  // With `on`, a source asked to play a clip whose samples are not made yet
  // waits for makeWaiting() instead of making them at once, so a start on one
  // thread (the browser's) draws its first frame without waiting for the music.
  void setMakeLater(bool on) { makeLater_ = on; }
  // Makes the samples of the source that has waited longest and starts it;
  // false when none waits.
  bool makeWaiting();
  bool waiting(uint64_t source) const;

  // Most one-shots sounding at once; the oldest gives way to a new one.
  static constexpr size_t kMaxOneShots = 32;

 private:
  struct Buffer {
    AudioClipRef clip;  // kept alive while its buffer exists
    unsigned id = 0;
    float peak = 1.0f;
  };
  struct OneShot {
    unsigned id = 0;
    uint64_t owner = 0;
    uint64_t startedAt = 0;
  };
  struct Waiting {
    uint64_t source = 0;
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
  };
  Buffer* bufferFor(const AudioClipRef& clip);
  unsigned newSource();
  bool sounding(unsigned id) const;

  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  std::string error_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  std::unordered_map<uint64_t, unsigned> sources_;  // engine source -> its clip's voice
  std::vector<OneShot> oneShots_;
  std::vector<Waiting> waiting_;
  bool makeLater_ = false;
  uint64_t counter_ = 0;
  float listener_ = 1.0f;
};

}  // namespace qh::desktop
