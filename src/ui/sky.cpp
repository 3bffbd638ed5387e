#include "ui/sky.hpp"

#include <algorithm>

#include <cmath>
#include <cstdio>

#include "engine/engine.hpp"
#include "save/player_data.hpp"

using namespace qh;

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }
Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace

PromotionManager::Preset PromotionManager::preset(int n) const {
  switch (n) {
    case 1: return {&sunnyMat, dayIntensity, dayFog};
    case 2: return {&sunsetMat, sunsetIntensity, sunsetFog};
    case 3: return {&nightMat, nightIntensity, nightFog};
    default: return {&cloudyMat, cloudyIntensity, cloudyFog};
  }
}

void PromotionManager::created() {
  RenderSettings& rs = engine().renderSettings;
  currentfogColor = rs.fogColor;
  const int shown = shownPreset();
  if (shown)
    currentfogColor = preset(shown).fog;
  else
    std::fprintf(stderr, "Sky box is empty!\n");
}

void PromotionManager::start() {
  if (PlayerData::HasKeyInt(kSaveKey)) showNow(PlayerData::GetInt(kSaveKey));
}

int PromotionManager::shownPreset() const {
  const MaterialRef& sky = engine().renderSettings.skybox;
  for (int n = 1; n <= 4; ++n)
    if (sky && *preset(n).mat == sky) return n;
  return 0;
}

bool PromotionManager::arrived(int n) const {
  const Preset p = preset(n);
  const float intensity = keyLight ? keyLight->intensity : p.intensity;
  return engine().renderSettings.skybox == *p.mat && std::abs(intensity - p.intensity) <= 0.01f;
}

int PromotionManager::easingToward() const {
  if (dayState < 1 || dayState > 4 || !*preset(dayState).mat) return 0;
  return arrived(dayState) ? 0 : dayState;
}

void PromotionManager::update() {
  static constexpr const char* kMissing[] = {"sunnyMat missing", "sunsetMat missing",
                                             "nightMat missing", "cloudyMat missing"};
  easeRain();
  if (dayState == 0) return;
  if (dayState < 1 || dayState > 4) {
    std::fprintf(stderr, "unknown state\n");
    return;
  }
  if (!*preset(dayState).mat) {
    std::fprintf(stderr, "%s\n", kMissing[dayState - 1]);
    return;
  }
  switch (dayState) {
    case 1: GotoDay(); break;
    case 2: GotoSunset(); break;
    case 3: GotoNight(); break;
    default: GotoRain(); break;
  }
}

void PromotionManager::GotoDay() { gotoPreset(1); }
void PromotionManager::GotoSunset() { gotoPreset(2); }
void PromotionManager::GotoNight() { gotoPreset(3); }
void PromotionManager::GotoRain() { gotoPreset(4); }

void PromotionManager::gotoPreset(int n) {
  const Preset p = preset(n);
  RenderSettings& rs = engine().renderSettings;
  const float intensity = keyLight ? keyLight->intensity : p.intensity;
  const bool lightThere = std::abs(intensity - p.intensity) <= 0.01f;
  // Shown already. A change broken off half-way (the sky still this one, the
  // light not) eases back instead of staying stuck in between.
  if (arrived(n)) return;
  const size_t i = static_cast<size_t>(n - 1);
  if (!lightThere) {
    const float t = std::min(1.0f, static_cast<float>(engine().deltaTime()) * changeValue);
    if (keyLight) {
      keyLight->intensity = lerp(keyLight->intensity, p.intensity, t);
      keyLight->color = lerp(keyLight->color, lightColors[i], t);
    }
    rs.fogColor = p.fog;
    rs.ambient = lerp(rs.ambient, ambients[i], t);
    rs.fogDensity = lerp(rs.fogDensity, fogDensities[i], t);
    windowGlow = lerp(windowGlow, windowGlows[i], t);
    rs.windowGlow = windowGlow;
    return;
  }
  // The fog too: a light already at the preset's level has set none on the way.
  if (keyLight) keyLight->color = lightColors[i];
  rs.skybox = *p.mat;
  rs.fogColor = p.fog;
  rs.ambient = ambients[i];
  rs.fogDensity = fogDensities[i];
  windowGlow = windowGlows[i];
  rs.windowGlow = windowGlow;
  dayState = 0;
  currentfogColor = p.fog;
}

void PromotionManager::easeRain() {
  constexpr float kFadePerSecond = 0.5f, kVolume = 0.45f;
  const int toward = dayState >= 1 && dayState <= 4 ? dayState : shownPreset();
  const float target = toward >= 1 ? rains[static_cast<size_t>(toward - 1)] : 0.0f;
  const float step = static_cast<float>(engine().deltaTime()) * kFadePerSecond;
  rain += std::clamp(target - rain, -step, step);
  engine().renderSettings.rain = rain;
  if (!rainSound) return;
  rainSound->setVolume(rain * kVolume);
  if (rain > 0.0f && !rainSound->isPlaying()) rainSound->play();
  if (rain <= 0.0f && rainSound->isPlaying()) rainSound->stop();
}

void PromotionManager::DayButton(int buttonState) {
  dayState = buttonState;
  if (buttonState >= 1 && buttonState <= 4) PlayerData::SetInt(kSaveKey, buttonState);
}

void PromotionManager::showNow(int n) {
  if (n < 1 || n > 4 || !*preset(n).mat) return;
  const Preset p = preset(n);
  const size_t i = static_cast<size_t>(n - 1);
  RenderSettings& rs = engine().renderSettings;
  if (keyLight) {
    keyLight->intensity = p.intensity;
    keyLight->color = lightColors[i];
  }
  rs.skybox = *p.mat;
  rs.fogColor = p.fog;
  rs.ambient = ambients[i];
  rs.fogDensity = fogDensities[i];
  windowGlow = windowGlows[i];
  rs.windowGlow = windowGlow;
  rain = rains[i];
  rs.rain = rain;
  currentfogColor = p.fog;
  dayState = 0;
}
