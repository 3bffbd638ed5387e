// Headless run of the game: the scene "Main" on the headless platform, no window.
// With --script the session is replayed command by command on a controlled clock.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_folder_lock.hpp"
#include "app/game_save_folder.hpp"
#include "app/game_visit.hpp"
#include "app/game_script.hpp"
#include "app/options.hpp"
#include "app/session.hpp"
#include "content/scene_main.hpp"
#include "content/strings.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "game/script.hpp"
#include "game/town_model.hpp"
#include "platform/headless/headless.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"

namespace qh::app {

namespace {

// The running game; a restart quits it and starts again from the same save folder.
class HeadlessGame : public game::ScriptHost {
 public:
  HeadlessGame(std::filesystem::path folder, float renderScale, bool writeBehind)
      : folder_(std::move(folder)),
        writeBehind_(writeBehind),
        game_({.services = [this] { return makePlatform(); },
               .prepare =
                   [this](Engine& e) {
                     platform_->attach(e);
                     return true;
                   },
               .renderScale = renderScale}) {
    game_.start();
    game::playFrames(*this, 1);
  }
  ~HeadlessGame() override { stop(); }

  Engine& engine() override { return game_.engine(); }
  void setClock(int64_t unixSeconds) override { platform_->clock.set(unixSeconds); }
  void advanceClock(double seconds) override { platform_->clock.advance(seconds); }
  void playFrame(double seconds) override {
    platform_->step(engine(), 1, static_cast<int>(std::lround(1.0 / seconds)));
  }
  void restart() override {
    clock_ = platform_->clock.exact();
    reminders_ = platform_->notifications.scheduled;
    stop();
    game_.start();
  }
  void setMemoryMB(int mb) override { memory_ = mb; }
  void setSystemLanguage(const std::string& language) override { language_ = language; }

 private:
  // Every start gets a device of its own, as a phone's game does after a quit.
  Services makePlatform() {
    platform_ = std::make_unique<HeadlessPlatform>();
    platform_->clockFollowsFrames = false;  // the script's frames move it
    platform_->storage.folder = folder_;
    platform_->storage.waitForSaves = !writeBehind_;
    if (clock_) platform_->clock.setExact(*clock_);
    // The device keeps the reminders a game scheduled after it quits.
    platform_->notifications.scheduled = reminders_;
    if (memory_) platform_->device.memory = *memory_;
    if (!language_.empty()) platform_->device.language = language_;
    // The game's own texts, as in the window and the browser.
    content::addStringTables(platform_->localization);
    return platform_->services();
  }
  void stop() {
    game_.stop();
    platform_.reset();
  }

  std::filesystem::path folder_;
  bool writeBehind_;
  std::unique_ptr<HeadlessPlatform> platform_;
  std::optional<double> clock_;
  std::vector<Notification> reminders_;
  std::optional<int> memory_;
  std::string language_;
  app::Session game_;
};

}  // namespace

int runHeadless(const Options& options) {
  const std::filesystem::path folder =
      saveFolderFor(options.saveDir.value_or(""), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  std::string error;
  FolderLock lock;
  const bool locked = prepareSaveFolder(folder, &error) && lock.take(folder, &error);
  lock.tell("quayholm");
  if (!locked) {
    std::fprintf(stderr, "quayholm: %s\n", error.c_str());
    return 1;
  }

  if (!startVisitFromOption(options.visit, folder, &error)) {
    std::fprintf(stderr, "quayholm: %s\n", error.c_str());
    return 2;
  }

  std::ifstream script;
  if (options.script && !game::openScript(*options.script, script, &error)) {
    std::fprintf(stderr, "quayholm: %s\n", error.c_str());
    return 1;
  }

  HeadlessGame session(folder, options.renderScale, options.writeBehind);
  if (options.script) {
    if (!runScriptFile(script, *options.script, session)) return 1;
  } else {
    game::playFrames(session, static_cast<int>(std::lround(options.after.value_or(1.0) * 30.0)));
  }
  if (options.stats) {
    Engine& e = session.engine();
    std::printf("frames %llu, scene time %.3f s, objects %zu\n", e.frameCount(), e.time(),
                e.objectCount());
  }
  return 0;
}

int exportModel(const Options& options) {
  auto fail = [](const std::string& why) {
    std::fprintf(stderr, "quayholm: %s\n", why.c_str());
    return 2;
  };
  const std::filesystem::path folder =
      saveFolderFor(options.saveDir.value_or(""), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec))
    return fail("no save folder at " + folder.string());
  std::string error;
  FolderLock lock;
  if (!lock.take(folder, &error)) return fail(error);

  // The saved town is shown as a visit, so nothing the game does reaches its folder.
  ByteGrid3 cubesByt{40, 10, 40}, colors{40, 10, 40}, specials{40, 10, 40}, rotations{40, 10, 40};
  PlayerData::setSaveFolder(folder);
  const bool saved = PlayerData::HasKeyInt("game");
  PlayerData::attach(SaveArrays{&cubesByt, &colors, &specials, &rotations});
  PlayerData::GetCubes();
  PlayerData::detach();
  PlayerData::setSaveFolder({});
  if (!saved) return fail("no saved town in " + folder.string());
  if (Visit::startVisit(towncode::encode(cubesByt, colors, specials, rotations), folder) !=
      towncode::Error::none)
    return fail("the town saved in " + folder.string() + " could not be read");

  HeadlessGame session(folder, options.renderScale, false);
  const bool written = Admin::admin && game::exportTownModel(*Admin::admin, *options.exportModel,
                                                             model::Options{options.basePlate}, &error);
  Visit::endVisit();
  return written ? 0 : fail(error);
}

}  // namespace qh::app
