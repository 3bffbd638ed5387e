#pragma once
#include <array>

#include "engine/audio.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/render_data.hpp"
#include "world/sky_report.hpp"

// The four sky and light presets (day, sunset, night, rain). A request eases the
// key light toward the preset with its fog already applied, and switches the sky
// once the light has arrived. The chosen preset is saved and shown from the start.
class PromotionManager : public qh::Component, public qh::world::SkyReport {
 public:
  int dayState = 0;  // requested preset: 0 none, 1 day, 2 sunset, 3 night, 4 rain
  float changeValue = 10;
  qh::Handle<qh::Light> keyLight;
  qh::Color currentfogColor;
  qh::MaterialRef sunnyMat, sunsetMat, nightMat, cloudyMat;
  float dayIntensity = 1, sunsetIntensity = 1, nightIntensity = 1, cloudyIntensity = 1;
  qh::Color dayFog, sunsetFog, nightFog, cloudyFog;
  // Eased alike with the key light, so a night is dark and rain hazy: the key
  // light's colour (the moon's at night), the scene's ambient light, the fog's
  // thickness and the glow of lit windows, by preset 1..4.
  std::array<qh::Color, 4> lightColors{};
  std::array<qh::Color, 4> ambients{};
  std::array<float, 4> fogDensities{};
  std::array<float, 4> windowGlows{};
  // The glow lit windows show now: 0 by day, 1 at full night; handed on to the
  // renderer as `RenderSettings::windowGlow`.
  float windowGlow = 0;
  // How hard it rains by preset 1..4 (0 dry, 1 the rain preset), and now: the rain
  // fades in and out over a couple of seconds whatever the light does, handed on
  // to the renderer as `RenderSettings::rain` and to `rainSound`'s volume.
  std::array<float, 4> rains{0, 0, 0, 1};
  float rain = 0;
  qh::Handle<qh::AudioSource> rainSound;  // looping while any rain falls

  void created() override;
  void start() override;
  void update() override;

  // Bound to the menu's sky buttons.
  void DayButton(int buttonState);
  void GotoDay();
  void GotoSunset();
  void GotoNight();
  void GotoRain();

  void easeRain();

  // The preset the sky shows: 1..4, or 0 when it is none of them.
  int shownPreset() const override;
  int easingToward() const override;
  // Shows a preset at once, without easing: the saved one at start.
  void showNow(int preset);

  // The save key of the chosen preset.
  static constexpr const char* kSaveKey = "dayState";

 private:
  struct Preset {
    const qh::MaterialRef* mat;
    float intensity;
    qh::Color fog;
  };
  Preset preset(int n) const;
  // The light at preset n's level and the sky showing it.
  bool arrived(int n) const;
  void gotoPreset(int n);
};
