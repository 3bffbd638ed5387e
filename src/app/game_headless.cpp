// Headless run of the game: the engine on the headless platform, no window.
//
// OWNERSHIP: initial version by the engine engineer (Foundation issue). The
// game-core engineer owns this file from now on: scene registration ("Main"),
// --script replay and the JSON state dump belong here.
#include <cmath>
#include <cstdio>

#include "app/options.hpp"
#include "engine/engine.hpp"
#include "platform/headless/headless.hpp"

namespace qh::app {

int runHeadless(const Options& options) {
  HeadlessPlatform platform;
  if (options.saveDir) platform.storage.folder = *options.saveDir;
  Engine engine(platform.services());
  platform.attach(engine);
  engine.renderScale = options.renderScale;
  // No scene yet: the content layer registers "Main" (game-core engineer).
  const double seconds = options.after.value_or(1.0);
  platform.run(engine, seconds, engine.targetFrameRate());
  if (options.stats)
    std::printf("frames %llu, scene time %.3f s, objects %zu\n", engine.frameCount(), engine.time(),
                engine.objectCount());
  return 0;
}

}  // namespace qh::app
