#pragma once
#include <vector>

#include "engine/audio.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "world/ambience_reach.hpp"
#include "world/subsystem.hpp"

class moveCamera;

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

// The town's surroundings: the sea's water, the music, the game's sounds (its
// own clips and those others hand it) and the camera rig's handle.
//
// Invariants:
//   - wire() comes before any other call: the controller wires it in
//     created(), before the scene hands it its objects and clips.
//   - `angle` is a whole number of 5-degree steps in [0, 360), and once the
//     drift has run, (pointWaterX, pointWaterZ) is the unit point at `angle`
//     the simple water last moved toward.
//   - The drift runs only on a device given the simple water (Quality), and
//     at most once per start: startWater is the start-up's one call.
//   - Every sound is a one-shot on the controller's own source: nothing here
//     loops or stops a sound. A clip or source the scene did not give (a bare
//     test scene) is silence, not an error.
//   - The trade's clips stay the economy's; the ambience only plays them.
class Ambience : public qh::world::Subsystem<const qh::world::AmbienceReach> {
 public:
  using GO = qh::Handle<qh::GameObject>;

  qh::Handle<moveCamera> mvCamera;
  GO water1, water2;
  qh::Handle<Music> music;
  qh::Handle<qh::AudioSource> audioSource;
  qh::AudioClipRef audioClic, audioBuild, audioDestroy;
  int angle = 5;
  float pointWaterX = 1, pointWaterZ = 1;

  void startWater();  // the water the device's memory allows
  void startMusic();
  qh::Sequence moveWater();
  void makeSoundBuild();
  void makeSoundDestroy();
  void makeSoundClic();
  void makeSoundBuy();
  void makeSoundGems();
  void playOneShot(const qh::AudioClipRef& clip, float scale);
};
