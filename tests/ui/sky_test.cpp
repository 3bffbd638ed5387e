// The sky presets: the light eases toward the preset with its fog, the sky follows
// once the light has arrived, and the choice is shown again from the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "content/models.hpp"
#include "content/palette.hpp"
#include "game/state_dump.hpp"
#include "save/player_data.hpp"
#include "support/game_fixture.hpp"
#include "ui/sky.hpp"

namespace qh::test {
namespace {

class Sky : public GameFixture {
 protected:
  PromotionManager& sky() { return *find("PromotionManager")->getComponent<PromotionManager>(); }
  Light& light() { return *find("Directional Light")->getComponent<Light>(); }
  RenderSettings& settings() { return h().engine.renderSettings; }
  // The dump's sky entry on one line.
  std::string skyDump() {
    std::string s = game::stateJson(h().engine, admin());
    s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }),
            s.end());
    const size_t at = s.find("\"sky\":{");
    return at == std::string::npos ? s : s.substr(at, s.find('}', at) - at + 1);
  }
  void openMenu() {
    GameObject& menu = *admin().menus.PanelMenu;
    menu.setActive(true);
    menu.setLocalScale(vec3(1, 1, 0));
  }
};

TEST_F(Sky, NightEasesTheLightWithItsFogThenSwitchesTheSkyAndComesBackAtTheNextStart) {
  bootReady();
  const auto& night = content::palette::kSkies[2];
  EXPECT_EQ(sky().shownPreset(), 1);
  EXPECT_EQ(skyDump(), R"("sky":{"preset":"day","easing":false,"toward":null})");
  openMenu();
  ASSERT_TRUE(pressButton("DayButton:3"));
  EXPECT_EQ(skyDump(), R"("sky":{"preset":"day","easing":true,"toward":"night"})");
  EXPECT_EQ(PlayerData::GetInt(PromotionManager::kSaveKey), 3);
  // Under way: the fog is the night's already, the light between, the sky still day's.
  EXPECT_EQ(settings().fogColor, night.fog);
  EXPECT_GT(light().intensity, night.lightIntensity + 0.01f);
  EXPECT_EQ(settings().skybox, content::materials().skies[0]);
  int frames = 0;
  while (sky().dayState != 0 && frames < 90) {
    EXPECT_EQ(settings().skybox, content::materials().skies[0]);
    h().runFrames(1);
    ++frames;
  }
  EXPECT_GT(frames, 3) << "the light eases over several frames";
  EXPECT_EQ(skyDump(), R"("sky":{"preset":"night","easing":false,"toward":null})");
  EXPECT_EQ(sky().dayState, 0);
  EXPECT_EQ(settings().skybox, content::materials().skies[2]);
  EXPECT_NEAR(light().intensity, night.lightIntensity, 0.011f);
  EXPECT_EQ(settings().ambient, night.ambient);
  EXPECT_FLOAT_EQ(sky().windowGlow, night.windowGlow);
  EXPECT_EQ(sky().currentfogColor, night.fog);

  restart();
  h().runFrames(1);
  EXPECT_EQ(sky().shownPreset(), 3);
  EXPECT_FLOAT_EQ(light().intensity, night.lightIntensity);
  EXPECT_EQ(settings().fogColor, night.fog);
}

// Rain falls with the rain preset, to the sound of its loop, and both fade out
// over a couple of seconds once another preset is chosen; a start on the rain
// preset rains at once.
TEST_F(Sky, RainFallsAndSoundsWithTheRainPresetAndFadesWithAnother) {
  bootReady();
  AudioSource& rain = *sky().rainSound;
  EXPECT_EQ(settings().rain, 0.0f);
  EXPECT_FALSE(rain.isPlaying());
  openMenu();
  ASSERT_TRUE(pressButton("DayButton:4"));
  advance(0.5);
  EXPECT_GT(settings().rain, 0.0f);
  EXPECT_LT(settings().rain, 1.0f) << "it comes in gently";
  EXPECT_TRUE(rain.isPlaying());
  advance(2.0);
  EXPECT_EQ(settings().rain, 1.0f);
  EXPECT_GT(rain.volume, 0.0f);
  ASSERT_TRUE(pressButton("DayButton:1"));
  advance(0.5);
  EXPECT_GT(settings().rain, 0.0f) << "it fades rather than stops";
  EXPECT_LT(settings().rain, 1.0f);
  EXPECT_LT(rain.volume, sky().rain * 0.5f + 0.01f);
  advance(2.0);
  EXPECT_EQ(settings().rain, 0.0f);
  EXPECT_FALSE(rain.isPlaying());
  ASSERT_TRUE(pressButton("DayButton:4"));
  advance(3.0);
  restart();
  h().runFrames(1);
  EXPECT_EQ(settings().rain, 1.0f);
}

TEST_F(Sky, WithTheLightAlreadyAtThePresetTheSkySwitchesInTheFirstFrame) {
  bootReady();
  sky().sunsetIntensity = light().intensity;
  sky().DayButton(2);
  h().runFrames(1);
  EXPECT_EQ(sky().shownPreset(), 2);
  EXPECT_EQ(sky().dayState, 0);
  EXPECT_EQ(settings().fogColor, sky().sunsetFog);
}

TEST_F(Sky, ARequestForTheShownPresetStaysPendingAndChangesNothing) {
  bootReady();
  const float before = light().intensity;
  sky().DayButton(1);
  h().runFrames(10);
  EXPECT_EQ(sky().dayState, 1);
  EXPECT_EQ(sky().shownPreset(), 1);
  EXPECT_FLOAT_EQ(light().intensity, before);
  EXPECT_EQ(skyDump(), R"("sky":{"preset":"day","easing":false,"toward":null})");
}

TEST_F(Sky, AChangeBrokenOffHalfWayEasesBackToTheShownSky) {
  bootReady();
  const float day = light().intensity;
  sky().DayButton(4);
  h().runFrames(2);
  ASSERT_LT(light().intensity, day - 0.02f);
  sky().DayButton(1);
  // Back to the sky it still shows: easing all the same, until the light is back.
  EXPECT_EQ(skyDump(), R"("sky":{"preset":"day","easing":true,"toward":"day"})");
  h().runFrames(60);
  EXPECT_EQ(sky().shownPreset(), 1);
  EXPECT_NEAR(light().intensity, day, 0.011f);
  EXPECT_EQ(settings().fogColor, sky().dayFog);
  EXPECT_EQ(sky().dayState, 1);  // arrived: a request for the shown preset stays
}

TEST_F(Sky, UnknownOrMissingPresetsOnlySayWhatIsWrong) {
  bootReady();
  sky().nightMat = nullptr;
  testing::internal::CaptureStderr();
  sky().DayButton(3);
  h().runFrames(2);
  sky().DayButton(7);
  h().runFrames(1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("nightMat missing\nnightMat missing\n"), std::string::npos) << err;
  EXPECT_NE(err.find("unknown state"), std::string::npos) << err;
  EXPECT_EQ(sky().shownPreset(), 1);
}

}  // namespace
}  // namespace qh::test
