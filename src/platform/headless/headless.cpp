#include "platform/headless/headless.hpp"

#include <cmath>

#include "engine/engine.hpp"

namespace qh {
namespace headless {

int HeadlessRandom::range(int minInclusive, int maxExclusive) {
  int r;
  if (!forced_.empty()) {
    r = forced_.front();
    forced_.pop_front();
  } else if (maxExclusive <= minInclusive) {
    r = minInclusive;
  } else {
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    r = dist(gen_);
  }
  calls.push_back({minInclusive, maxExclusive, r});
  return r;
}

void RecordingAudio::record(Event e) {
  const auto k = static_cast<size_t>(e.kind);
  ++counts_[k];
  ++clipCounts_[{e.kind, e.clip}];
  lastOf_[k] = e;
  events.push_back(std::move(e));
  if (events.size() > kKept) events.pop_front();
}

void RecordingAudio::playOneShot(uint64_t source, const AudioClipRef& clip, float volume) {
  record({Kind::OneShot, source, clip ? clip->name : std::string(), volume, false});
}
void RecordingAudio::play(uint64_t source, const AudioClipRef& clip, float volume, bool loop) {
  record({Kind::Play, source, clip ? clip->name : std::string(), volume, loop});
}
void RecordingAudio::stop(uint64_t source) { record({Kind::Stop, source, {}, 0.0f, false}); }
void RecordingAudio::setVolume(uint64_t source, float volume) { record({Kind::Volume, source, {}, volume, false}); }
void RecordingAudio::setListenerVolume(float volume) {
  listenerVolume = volume;
  record({Kind::ListenerVolume, 0, {}, volume, false});
}
size_t RecordingAudio::count(Kind k) const { return counts_[static_cast<size_t>(k)]; }
size_t RecordingAudio::countClip(Kind k, const std::string& clip) const {
  auto it = clipCounts_.find({k, clip});
  return it == clipCounts_.end() ? 0 : it->second;
}
const RecordingAudio::Event* RecordingAudio::last(Kind k) const {
  const auto& e = lastOf_[static_cast<size_t>(k)];
  return e ? &*e : nullptr;
}
void RecordingAudio::clear() {
  events.clear();
  counts_ = {};
  clipCounts_.clear();
  lastOf_ = {};
}

}  // namespace headless

HeadlessPlatform::HeadlessPlatform() {
  storage.folder = std::filesystem::temp_directory_path() / "quayholm-headless";
}

Services HeadlessPlatform::services() {
  Services s;
  s.clock = &clock;
  s.device = &device;
  s.random = &random;
  s.storage = &storage;
  s.localization = &localization;
  s.notifications = &notifications;
  s.sharing = &sharing;
  return s;
}

void HeadlessPlatform::attach(Engine& engine) {
  engine.setAudioBackend(&audio);
  audio.listenerVolume = engine.listenerVolume();
  engine.screen().width = screenWidth;
  engine.screen().height = screenHeight;
  engine.screen().dpi = dpi;
}

void HeadlessPlatform::delayLocalizationInit(int frames) {
  localizationFramesLeft_ = frames;
  localization.setInitialized(frames <= 0);
}

void HeadlessPlatform::step(Engine& engine, int frames, int fps) {
  const double dt = 1.0 / (fps > 0 ? fps : 30);
  for (int i = 0; i < frames; ++i) {
    if (clockFollowsFrames) clock.advance(dt);
    if (localizationFramesLeft_ > 0 && --localizationFramesLeft_ == 0)
      localization.setInitialized(true);
    engine.frame(dt);
  }
}

void HeadlessPlatform::run(Engine& engine, double seconds, int fps) {
  step(engine, static_cast<int>(std::lround(seconds * (fps > 0 ? fps : 30))), fps);
}

}  // namespace qh
