// A town still open when the program ends. "close DIR" closes it while the
// program's statics are being destroyed, after the game's saving was set up;
// "leave DIR" never closes it. Either leaves two saves owed at exit, one handed
// to the writer and one not yet. "check DIR" exits 0 when both are in the folder.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "content/scene_main.hpp"
#include "engine/engine.hpp"
#include "platform/headless/headless.hpp"
#include "save/player_data.hpp"

using namespace qh;

namespace {

struct Town {
  HeadlessPlatform platform;
  std::unique_ptr<Engine> engine;
};

// Made before the game's first save, so destroyed after everything the saves set up.
std::unique_ptr<Town>& townSlot() {
  static std::unique_ptr<Town> t;
  return t;
}

// Never closed, yet not lost to the leak check.
Town* leftOpen = nullptr;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: town_at_exit close|leave|check DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[2];
  if (std::strcmp(argv[1], "check") == 0) {
    PlayerData::setSaveFolder(dir);
    const int diamonds = PlayerData::GetInt("diamonds"), level = PlayerData::GetInt("level");
    std::printf("diamonds %d, level %d\n", diamonds, level);
    return diamonds == 7 && level == 3 ? 0 : 1;
  }
  const bool leave = std::strcmp(argv[1], "leave") == 0;
  if (!leave && std::strcmp(argv[1], "close") != 0) return 2;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Town* t = new Town;
  if (leave)
    leftOpen = t;
  else
    townSlot().reset(t);
  t->platform.storage.folder = dir;
  t->platform.storage.waitForSaves = false;  // as in the window: the frame does not wait
  t->engine = std::make_unique<Engine>(t->platform.services());
  t->platform.attach(*t->engine);
  registerMainScene(*t->engine);
  t->engine->loadScene("Main");
  t->platform.run(*t->engine, 1.5);
  PlayerData::SetInt("diamonds", 7);
  t->platform.step(*t->engine, 1);  // handed to the writer at the frame's end
  PlayerData::SetInt("level", 3);   // and this one waits for the next frame
  return 0;
}
