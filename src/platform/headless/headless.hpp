#pragma once
// The headless backend: every device service as a controllable, recording stand-in,
// and a frame loop with a chosen rate. Used by the tests and `quayholm --headless`.
//
//   HeadlessPlatform platform;             // services, clock at a fixed date
//   Engine engine(platform.services());
//   platform.attach(engine);               // audio backend, screen size
//   platform.step(engine, 30);             // 30 frames at 30 fps, clock follows
#include <array>
#include <cstdint>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.hpp"
#include "engine/services.hpp"

namespace qh {

class Engine;

namespace headless {

// Unix time that tests set and the frame loop advances. Fractions accumulate;
// unixTime() reads whole seconds.
class HeadlessClock : public Clock {
 public:
  int64_t unixTime() override { return static_cast<int64_t>(std::floor(seconds_)); }
  void set(int64_t unixSeconds) { seconds_ = static_cast<double>(unixSeconds); }
  void setExact(double unixSeconds) { seconds_ = unixSeconds; }
  void advance(double seconds) { seconds_ += seconds; }
  double exact() const { return seconds_; }

 private:
  double seconds_ = 1767225600.0;  // 2026-01-01 00:00:00 UTC
};

class HeadlessDevice : public Device {
 public:
  std::string language = "English";
  int memory = 4096;
  std::vector<std::string> openedURLs;  // every openURL, in order
  bool update = false;                  // a newer build waits for the next start
  std::string systemLanguage() override { return language; }
  int memoryMB() override { return memory; }
  void openURL(const std::string& url) override { openedURLs.push_back(url); }
  bool updateReady() override { return update; }
};

// Seeded uniform integers; forced results queued by a test come first (returned as
// they are, without clamping to the range).
class HeadlessRandom : public Random {
 public:
  explicit HeadlessRandom(uint32_t seed = 12345) : gen_(seed) {}
  void force(int value) { forced_.push_back(value); }
  void force(std::initializer_list<int> values) { forced_.insert(forced_.end(), values); }
  size_t forcedLeft() const { return forced_.size(); }
  // Every call's range and result, in order.
  struct Call {
    int minInclusive, maxExclusive, result;
  };
  std::vector<Call> calls;
  int range(int minInclusive, int maxExclusive) override;

 private:
  std::mt19937 gen_;
  std::deque<int> forced_;
};

class HeadlessStorage : public Storage {
 public:
  std::filesystem::path folder;
  // Scripts and tests look at the folder between frames.
  bool waitForSaves = true;
  std::filesystem::path saveFolder() override { return folder; }
  bool durableEachFrame() override { return waitForSaves; }
};

class HeadlessNotifications : public Notifications {
 public:
  std::vector<Notification> scheduled;  // scheduled and not cancelled
  int cancelCount = 0;
  int permissionAsked = 0;
  void cancelAll() override {
    scheduled.clear();
    ++cancelCount;
  }
  void schedule(const Notification& n) override { scheduled.push_back(n); }
  std::vector<Notification> pending() const override { return scheduled; }
  void askPermission() override { ++permissionAsked; }
};

// Keeps what the player shared and counts the photos asked for; each photo is
// "taken" at once under a numbered name.
class HeadlessSharing : public Sharing {
 public:
  std::vector<std::string> sharedCodes;
  int photos = 0;
  bool refuse = false;  // a device with nowhere to share or save to
  bool shareTown(const std::string& code) override {
    if (refuse) return false;
    sharedCodes.push_back(code);
    return true;
  }
  void takePhoto(std::function<void(std::string)> done) override {
    if (refuse) return done({});
    ++photos;
    done("quayholm-photo-" + std::to_string(photos) + ".png");
  }
  // Nothing is drawn headless: the album gets this stand-in, a PNG of one pixel,
  // or no picture at all with `noPictures`.
  bool noPictures = false;
  int pictures = 0;
  void takeTownPicture(int longSide, std::function<void(std::vector<uint8_t>)> done) override {
    ++pictures;
    if (noPictures) return done({});
    done({0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
          0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4,
          0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x30, 0x4e, 0x9b, 0xf9,
          0x1f, 0x00, 0x04, 0x34, 0x02, 0x32, 0x5b, 0x2d, 0x0a, 0xe0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
          0x4e, 0x44, 0xae, 0x42, 0x60, 0x82});
  }
  std::vector<std::vector<unsigned char>> models;  // every 3D model offered
  std::string offerModel(const std::vector<unsigned char>& glb) override {
    if (refuse) return {};
    models.push_back(glb);
    return "quayholm-model-" + std::to_string(models.size()) + ".glb";
  }
};

// Records what the engine sends to the sound device: the newest events, and
// for the whole session how many of each kind and clip and the last of each
// kind, so a session of hours holds no more than a session of seconds.
class RecordingAudio : public AudioBackend {
 public:
  enum class Kind { OneShot, Play, Stop, Volume, ListenerVolume };
  struct Event {
    Kind kind;
    uint64_t source = 0;
    std::string clip;  // clip name ("" for stop/volume events)
    float volume = 0.0f;
    bool loop = false;
  };
  // How many of the newest events are kept in `events`.
  static constexpr size_t kKept = 4096;
  std::deque<Event> events;  // oldest first
  float listenerVolume = 1.0f;

  void playOneShot(uint64_t source, const AudioClipRef& clip, float volume) override;
  void play(uint64_t source, const AudioClipRef& clip, float volume, bool loop) override;
  void stop(uint64_t source) override;
  void setVolume(uint64_t source, float volume) override;
  void setListenerVolume(float volume) override;

  // Helpers for tests: since the start or the last clear(), however many
  // events came since.
  size_t count(Kind k) const;
  size_t countClip(Kind k, const std::string& clip) const;
  const Event* last(Kind k) const;
  void clear();

 private:
  static constexpr size_t kKinds = 5;
  void record(Event e);
  std::array<size_t, kKinds> counts_{};
  std::map<std::pair<Kind, std::string>, size_t> clipCounts_;  // one entry per kind and clip
  std::array<std::optional<Event>, kKinds> lastOf_;
};

}  // namespace headless

class HeadlessPlatform {
 public:
  HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  headless::HeadlessClock clock;
  headless::HeadlessDevice device;
  headless::HeadlessRandom random;
  headless::HeadlessStorage storage;
  headless::HeadlessNotifications notifications;
  headless::HeadlessSharing sharing;
  TableLocalization localization;
  headless::RecordingAudio audio;

  int screenWidth = 1280;
  int screenHeight = 720;
  float dpi = 96.0f;
  // The clock advances with the frames of step()/run().
  bool clockFollowsFrames = true;

  // The services for Engine's constructor.
  Services services();
  // Sets the engine's audio backend, listener volume and screen size.
  void attach(Engine& engine);

  // Localisation completes after `frames` frames of step()/run() (0: at once).
  void delayLocalizationInit(int frames);

  // Runs `frames` frames of 1/fps seconds.
  void step(Engine& engine, int frames = 1, int fps = 30);
  // Runs round(seconds * fps) frames.
  void run(Engine& engine, double seconds, int fps = 30);

 private:
  int localizationFramesLeft_ = 0;
};

}  // namespace qh
