#include "ui/ambience.hpp"

#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/engine.hpp"

using namespace qh;

Quality* Quality::quality = nullptr;
bool Quality::water = true;

Quality::~Quality() {
  if (quality == this) quality = nullptr;
}

void Quality::created() {
  if (quality && quality != this) {
    gameObject().destroy();
    return;
  }
  const int mb = engine().device().memoryMB();
  if (mb <= 3072) {
    engine().renderScale = 0.8f;
    water = false;
  } else if (mb <= 5120) {
    engine().renderScale = 0.9f;
    water = true;
  } else {
    water = true;
  }
  quality = this;
  gameObject().dontDestroyOnLoad();
}

void Music::startMusic() {
  PlaySound();
  PlayMusic();
}

// The clips do not loop on their own: each run plays once and books the next.
void Music::PlaySound() {
  if (!sound || !nature) return;
  sound->clip = nature;
  sound->volume = 0.4f;
  sound->play();
  if (const double len = nature->length(); len > 0.0) invoke(len, [this] { PlaySound(); });
}

void Music::PlayMusic() {
  if (!music || songs.empty()) return;
  random = engine().random().range(0, static_cast<int>(songs.size()));
  const AudioClipRef& song = songs[static_cast<size_t>(random)];
  music->clip = song;
  music->volume = 0.5f;
  music->play();
  if (const double len = song ? song->length() : 0.0; len > 0.0) invoke(len, [this] { PlayMusic(); });
}

// A device short of memory gets the simple water, moved by hand.
void Ambience::startWater() {
  assert(host_ && "Ambience used before the controller wired it");
  if (Quality::water) return;
  if (water1) water1->setActive(false);
  if (water2) water2->setActive(true);
  host_->startSequence(moveWater());
}

void Ambience::startMusic() {
  if (music) music->startMusic();
}

Sequence Ambience::moveWater() {
  for (;;) {
    assert(angle >= 0 && angle < 360 && angle % 5 == 0);
    const float rad = static_cast<float>(angle) * std::numbers::pi_v<float> / 180.0f;
    pointWaterX = std::cos(rad);
    pointWaterZ = std::sin(rad);
    if (water2) host_->engine().tweenPosition(*water2, vec3(pointWaterX, 0, pointWaterZ), 0.5);
    co_await wait(0.5);
    angle += 5;
    if (angle >= 360) angle = 0;
  }
}

void Ambience::playOneShot(const AudioClipRef& clip, float scale) {
  if (audioSource && clip) audioSource->playOneShot(clip, scale);
}

void Ambience::makeSoundClic() { playOneShot(audioClic, 1.0f); }
void Ambience::makeSoundBuild() { playOneShot(audioBuild, 0.6f); }
void Ambience::makeSoundDestroy() { playOneShot(audioDestroy, 1.0f); }
void Ambience::makeSoundBuy() {
  assert(reach_ && "Ambience used before the controller wired it");
  playOneShot(reach_->audioCrowns(), 1.5f);
}
void Ambience::makeSoundGems() {
  assert(reach_ && "Ambience used before the controller wired it");
  playOneShot(reach_->audioGems(), 1.0f);
}
