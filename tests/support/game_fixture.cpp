/*
 * Runs the main scene on a harness that boot replaces each time, with saves going to a temporary
 * folder. The folder and the last clock value live in the fixture rather than the harness, which
 * is how restart carries them into the next run. Player actions look up their target in the
 * running game and send touches through the harness, so a boot has to come first.
 */
#include "support/game_fixture.hpp"

#include <cstdlib>
#include <string>

#include "content/scene_main.hpp"
#include "content/strings.hpp"
#include "game/taps.hpp"
#include "save/player_data.hpp"

namespace qh::test {

GameFixture::GameFixture() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quayholm-game-XXXXXX").string();
  // mkdtemp fills in the X's in place, hence the writable string. On failure it returns null and
  // saveDir_ stays empty, which the destructor checks.
  if (char* made = mkdtemp(tmpl.data())) saveDir_ = made;
}

GameFixture::~GameFixture() {
  // The engine goes before the folder it saves to is removed.
  harness_.reset();
  PlayerData::setSaveFolder({});
  // With an error code, remove_all reports a failed delete here instead of throwing out of the
  // destructor.
  std::error_code ec;
  if (!saveDir_.empty()) std::filesystem::remove_all(saveDir_, ec);
}

void GameFixture::boot(const std::function<void(HeadlessPlatform&)>& configure) {
  // Assigning alone would build the new engine while the old one still existed.
  harness_.reset();
  harness_ = std::make_unique<EngineHarness>();
  harness_->platform.storage.folder = saveDir_;
  content::addStringTables(harness_->platform.localization);
  harness_->platform.clock.set(lastClock_);
  // Runs after the defaults above, so it can override them.
  if (configure) configure(harness_->platform);
  registerMainScene(harness_->engine);
  harness_->engine.loadScene("Main");
  harness_->runFrames(1);
}

void GameFixture::restart(const std::function<void(HeadlessPlatform&)>& configure) {
  // Read now because boot destroys the harness that holds this clock.
  lastClock_ = harness_ ? harness_->platform.clock.unixTime() : lastClock_;
  boot(configure);
}

void GameFixture::bootReady(const std::function<void(HeadlessPlatform&)>& configure) {
  boot(configure);
  // Waits at most 60 frames, two seconds; shown() is also false for a name that isn't found.
  h().runUntil([this] { return !shown("PanelLoad"); }, 60);
}

void GameFixture::bootReturning(const std::function<void(HeadlessPlatform&)>& configure) {
  boot(configure);
  PlayerData::SetInt("game", 2);
  // `configure` runs a second time here, on the new platform.
  restart(configure);
  h().runUntil([this] { return !shown("PanelLoad"); }, 60);
}

Admin& GameFixture::admin() {
  EXPECT_NE(Admin::admin, nullptr);
  return *Admin::admin;
}

bool GameFixture::shown(std::string_view name) {
  GameObject* o = find(name);
  return o && o->activeInHierarchy();
}

bool GameFixture::tapFace(int X, int Y, int Z, int x, int y, int z) {
  GameObject* target = game::faceTarget(admin(), X, Y, Z, x, y, z);
  if (!target) {
    ADD_FAILURE() << "no face (" << x << ", " << y << ", " << z << ") on a piece in cell (" << X
                  << ", " << Y << ", " << Z << ")";
    return false;
  }
  tapTarget(*target);
  return true;
}

void GameFixture::tapTarget(GameObject& target) {
  game::tapTarget(h().engine, target, [this](vec2 at) { h().tap(at); }, [this] { h().runFrames(1); });
}

void GameFixture::tapSea(float x, float z) {
  if (GameObject* sea = game::seaTarget(h().engine, x, z))
    tapTarget(*sea);
  else
    h().tap(h().project(vec3(x, 0.0f, z)));  // outside the buildable grid
}

void GameFixture::holdRotate(double seconds) {
  GameObject* button = find("ButtonRotate");
  if (!button) {
    ADD_FAILURE() << "no turn button";
    return;
  }
  const vec2 p = EngineHarness::rectCentre(*button->getComponent<UIRect>());
  // No separate press frame as in EngineHarness::hold, so the finger is down just for the frames
  // of `seconds`.
  h().touchDown(p);
  h().advance(seconds);
  h().touchUp(p);
  h().runFrames(1);
}

}  // namespace qh::test
