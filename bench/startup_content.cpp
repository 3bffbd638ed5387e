// What the content costs at start-up: the meshes of every template, the
// palette recipes, icons and flags, the sound effects and the songs. Each is made
// afresh in its own benchmark (the game makes them once per process).
#include <benchmark/benchmark.h>

#include "content/models.hpp"
#include "content/music.hpp"
#include "content/sounds.hpp"
#include "content/sprites.hpp"
#include "content/strings.hpp"
#include "engine/engine.hpp"

namespace {

using namespace qh;

// Every template built once on a fresh root, the way a first town builds them:
// the first time makes the meshes, later ones share them.
void EveryTemplate(benchmark::State& state);
void BM_EveryTemplateFirstUse(benchmark::State& state) { EveryTemplate(state); }
BENCHMARK(BM_EveryTemplateFirstUse)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_EveryTemplate(benchmark::State& state) { EveryTemplate(state); }

void EveryTemplate(benchmark::State& state) {
  for (auto _ : state) {
    Engine e;
    GameObject& root = e.createObject("root");
    content::platformVisual(root);
    content::blockVisual(root);
    for (int k = 0; k < 12; ++k) content::faceVisual(root, k);
    for (int k = 0; k < 5; ++k) content::specialFaceVisual(root, k);
    for (int k = 0; k < 2; ++k) content::supportVisual(root, k);
    content::railingVisual(root);
    for (int k = 0; k < 4; ++k) content::ornamentVisual(root, k);
    for (int k = 0; k < 5; ++k) content::roofVisual(root, k);
    for (int k = 0; k < 5; ++k) content::tileVisual(root, k);
    content::constructionBoxVisual(root);
    content::smokeVisual(root);
    content::debrisVisual(root);
    content::waterVisual(root, true);
    content::waterVisual(root, false);
    benchmark::DoNotOptimize(root.children().size());
  }
}
BENCHMARK(BM_EveryTemplate)->Unit(benchmark::kMillisecond);

// A full town of 1200 pieces: blocks with four walls each (meshes shared).
void BM_TownOfBlocks(benchmark::State& state) {
  for (auto _ : state) {
    Engine e;
    GameObject& town = e.createObject("Town");
    for (int i = 0; i < 1200; ++i) {
      GameObject& b = e.createObject("block", &town);
      auto v = content::blockVisual(b);
      for (auto* anchor : v.wallsT) content::faceVisual(e.createObject("wall", anchor), i % 12);
    }
    benchmark::DoNotOptimize(town.children().size());
  }
}
BENCHMARK(BM_TownOfBlocks)->Unit(benchmark::kMillisecond);

void BM_Icons(benchmark::State& state) {
  const char* names[] = {"soundOn", "soundOff", "shopOn", "shopOff", "locked", "select", "erase",
                         "gold",    "crown",    "diamond", "shop",   "menu",   "rotate", "direction",
                         "pointer", "coin",     "chest",  "star",   "panel",  "close",  "more"};
  for (auto _ : state)
    for (const char* n : names) benchmark::DoNotOptimize(content::iconTexture(n));
}
BENCHMARK(BM_Icons)->Unit(benchmark::kMillisecond);

void BM_Flags(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < 12; ++i) benchmark::DoNotOptimize(content::flagTexture(i));
}
BENCHMARK(BM_Flags)->Unit(benchmark::kMillisecond);

// The sprite set as the scene asks for it (first call makes it; later ones are free).
void BM_SpriteSetFirstUse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(&content::sprites());
}
BENCHMARK(BM_SpriteSetFirstUse)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SoundEffectsAndNature(benchmark::State& state) {
  for (auto _ : state) {
    for (auto get : {content::soundClick, content::soundBuild, content::soundDestroy, content::soundCoins,
                     content::soundGold, content::soundGems, content::soundCrowns, content::soundChest,
                     content::soundFirework, content::soundNature})
      benchmark::DoNotOptimize(get()->pcm().size());
  }
}
BENCHMARK(BM_SoundEffectsAndNature)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RenderSong(benchmark::State& state) {
  auto song = state.range(0) == 0 ? content::music::harbourMorning() : content::music::eveningTide();
  for (auto _ : state) benchmark::DoNotOptimize(content::music::render(song).size());
  state.SetLabel(song.name);
}
BENCHMARK(BM_RenderSong)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StringTables(benchmark::State& state) {
  for (auto _ : state) {
    TableLocalization l;
    content::addStringTables(l);
    benchmark::DoNotOptimize(l.locales().size());
  }
}
BENCHMARK(BM_StringTables)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
