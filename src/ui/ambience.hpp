#pragma once
#include <vector>

#include "engine/audio.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"

// Songs and the nature loop.
class Music : public qh::Component {
 public:
  qh::Handle<qh::AudioSource> music;
  qh::Handle<qh::AudioSource> sound;
  std::vector<qh::AudioClipRef> songs;
  qh::AudioClipRef nature;
  int random = 0;  // index into `songs` of the song now playing

  // Starts both; each then starts itself again when its clip ends.
  void startMusic();
  void PlaySound();
  void PlayMusic();
};

// Picks the render scale and the water from the device's memory, once per run.
class Quality : public qh::Component {
 public:
  static Quality* quality;
  static bool water;  // full water surface

  ~Quality() override;
  void created() override;
};
