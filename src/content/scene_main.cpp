#include "content/scene_main.hpp"

#include <array>
#include <string>

#include "town/click_targets.hpp"
#include "town/cube.hpp"
#include "town/cube0.hpp"
#include "town/kinds.hpp"
#include "town/ornament.hpp"
#include "town/particles.hpp"
#include "town/railing.hpp"
#include "content/interface.hpp"
#include "content/models.hpp"
#include "content/music.hpp"
#include "content/sounds.hpp"
#include "content/sprites.hpp"
#include "economy/fireworks.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "town/roofs/roof_a.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/kinds.hpp"
#include "town/roofs/roof_c.hpp"
#include "town/roofs/roof_parts.hpp"
#include "ui/ambience.hpp"
#include "ui/camera.hpp"
#include "ui/menus.hpp"
#include "ui/reminders.hpp"
#include "ui/sky.hpp"
#include "content/palette.hpp"

using namespace qh;

namespace {

using content::materials;
using content::sprites;

constexpr std::array<vec3, 4> kFaceDir = {vec3(0, 0, -1), vec3(1, 0, 0), vec3(0, 0, 1),
                                          vec3(-1, 0, 0)};

// A tap target: a thin box over one face of a piece, in the piece's own space.
template <class T>
T& clickFace(GameObject& root, const char* name, vec3 center, vec3 size) {
  GameObject& o = root.engine().createObject(name, &root);
  o.setLocalPosition(center);
  auto& col = o.addComponent<BoxCollider>();
  col.size = size;
  return o.addComponent<T>();
}

// Size of a side face's target: thin across its normal.
vec3 sideSize(int k, float height, float thickness = 0.04f) {
  return kFaceDir[static_cast<size_t>(k)].x != 0 ? vec3(thickness, height, 1.0f)
                                                 : vec3(1.0f, height, thickness);
}

// The tap targets on a piece's four sides, `out` from its centre and raised by
// `lift`; each knows which way it faces, and `link` points it at the piece.
template <class T, class Link>
void sideTargets(GameObject& root, float out, vec3 lift, float height, const Link& link) {
  for (int k = 0; k < 4; ++k) {
    const vec3 d = kFaceDir[static_cast<size_t>(k)];
    auto& w = clickFace<T>(root, ("WallClick" + std::to_string(k)).c_str(), d * out + lift,
                           sideSize(k, height));
    w.x = static_cast<int>(d.x);
    w.z = static_cast<int>(d.z);
    link(w);
  }
}

template <class T, size_t N>
std::array<Handle<T>, N> handles(const std::array<T*, N>& raw) {
  std::array<Handle<T>, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = Handle<T>(raw[i]);
  return out;
}

std::vector<Handle<GameObject>> handles(const std::vector<GameObject*>& raw) {
  std::vector<Handle<GameObject>> out;
  for (auto* o : raw) out.emplace_back(o);
  return out;
}

// ---------------- piece templates ----------------

PrefabRef platformPrefab() {
  return makePrefab("seaPaltaform", [](GameObject& root) {
    auto& piece = root.addComponent<cube0>();
    auto v = content::platformVisual(root);
    piece.floor = Handle<GameObject>(v.floor);
    piece.walls = handles(v.walls);
    piece.pillars = handles(v.pillars);
    clickFace<Floor0>(root, "FloorClick", {0, content::kDeckTop - 0.05f, 0}, {1, 0.1f, 1}).cube = piece;
    sideTargets<Wall0>(root, 0.5f, {0, 0.05f, 0}, 0.9f, [&](Wall0& w) { w.cube = piece; });
  });
}

PrefabRef blockPrefab() {
  return makePrefab("cubePref", [](GameObject& root) {
    auto& piece = root.addComponent<cube>();
    auto v = content::blockVisual(root);
    piece.Floor = Handle<GameObject>(v.floor);
    piece.pillarsH = handles(v.pillarsH);
    piece.PillarsV = handles(v.pillarsV);
    piece.wallsT = handles(v.wallsT);
    sideTargets<Wall>(root, 0.5f, {0, 0, 0}, 1.0f, [&](Wall& w) { w.Cube = piece; });
    auto& top = clickFace<Wall>(root, "TopClick", {0, 0.5f, 0}, {1, 0.04f, 1});
    top.y = 1;
    top.Cube = piece;
  });
}

PrefabRef railingPrefab() {
  return makePrefab("railingPref", [](GameObject& root) {
    auto& piece = root.addComponent<Railing>();
    auto v = content::railingVisual(root);
    piece.walls = handles(v.walls);
    piece.Pillars = handles(v.pillars);
    sideTargets<WallR>(root, 0.47f, {0, -0.3f, 0}, 0.4f, [&](WallR& w) { w.railing = piece; });
  });
}

PrefabRef ornamentPrefab() {
  return makePrefab("ornamentPref", [](GameObject& root) {
    root.addComponent<Ornament>();
    auto& col = root.addComponent<BoxCollider>();
    col.center = {0, -0.3f, 0};
    col.size = {0.5f, 0.4f, 0.5f};
  });
}

template <class Roof, class Target>
PrefabRef roofPrefab(const char* name, Handle<Roof> Target::*field) {
  return makePrefab(name, [field](GameObject& root) {
    auto& piece = root.addComponent<Roof>();
    sideTargets<Target>(root, 0.5f, {0, -0.3f, 0}, 0.4f, [&](Target& w) { w.*field = piece; });
    auto& top = clickFace<Target>(root, "TopClick", {0, -0.1f, 0}, {1, 0.04f, 1});
    top.y = 1;
    top.*field = piece;
  });
}

PrefabRef roofModel(int kind) {
  return makePrefab("roof" + std::to_string(kind), [kind](GameObject& root) {
    auto& parts = root.addComponent<RoofParts>();
    auto v = content::roofVisual(root, kind);
    parts.pointRoof = Handle<GameObject>(v.pointRoof);
    parts.Edge = handles(v.edges);
    parts.allParts = handles(v.allParts);
  });
}

PrefabRef ornamentModel(int k) {
  return makePrefab("ornament" + std::to_string(k), [k](GameObject& root) {
    auto& parts = root.addComponent<OrnamentParts>();
    parts.allParts = handles(content::ornamentVisual(root, k));
  });
}

PrefabRef effect(const char* name, void (*visual)(GameObject&), bool selfRemoving) {
  return makePrefab(name, [visual, selfRemoving](GameObject& root) {
    visual(root);
    if (selfRemoving) root.addComponent<Particles>();
  });
}

void buildMain(Engine& e) {
  const auto& m = materials();

  // The device check runs first, so the controller finds its water choice.
  e.createObject("Quality").addComponent<Quality>();

  e.renderSettings.skybox = m.sky;
  // The camera stands 30 units off the town: thin fog, or the whole town hazes over.
  e.renderSettings.fogDensity = content::palette::kSkies[0].fogDensity;

  GameObject& light = e.createObject("Directional Light");
  // Sun over the camera's left shoulder in the start's view: both faces the
  // player sees are lit, one brighter than the other, so corners read.
  light.setRotation(yawRotation(165.0f) * glm::angleAxis(glm::radians(50.0f), vec3(1, 0, 0)));
  auto& keyLight = light.addComponent<Light>();
  const auto& skies = content::palette::kSkies;
  keyLight.intensity = skies[0].lightIntensity;
  // A warm sun over a grey sky light (the palette images are lit alike).
  keyLight.color = skies[0].lightColor;
  e.renderSettings.fogColor = skies[0].fog;
  e.renderSettings.ambient = skies[0].ambient;

  // The sky presets; the saved one shows from the start.
  auto& promotion = e.createObject("PromotionManager").addComponent<PromotionManager>();
  promotion.keyLight = keyLight;
  promotion.sunnyMat = m.skies[0];
  promotion.sunsetMat = m.skies[1];
  promotion.nightMat = m.skies[2];
  promotion.cloudyMat = m.skies[3];
  promotion.dayIntensity = skies[0].lightIntensity;
  promotion.sunsetIntensity = skies[1].lightIntensity;
  promotion.nightIntensity = skies[2].lightIntensity;
  promotion.cloudyIntensity = skies[3].lightIntensity;
  promotion.dayFog = skies[0].fog;
  promotion.sunsetFog = skies[1].fog;
  promotion.nightFog = skies[2].fog;
  promotion.cloudyFog = skies[3].fog;
  // The rain preset's loop, played only while rain falls.
  auto& rainSound = e.createObject("Rain").addComponent<AudioSource>();
  rainSound.clip = content::soundRain();
  rainSound.loop = true;
  rainSound.volume = 0.0f;
  promotion.rainSound = rainSound;
  for (size_t i = 0; i < 4; ++i) {
    promotion.lightColors[i] = skies[i].lightColor;
    promotion.ambients[i] = skies[i].ambient;
    promotion.fogDensities[i] = skies[i].fogDensity;
    promotion.windowGlows[i] = skies[i].windowGlow;
  }

  GameObject& water1 = e.createObject("water1");
  content::waterVisual(water1, true);
  GameObject& water2 = e.createObject("water2");
  content::waterVisual(water2, false);
  water2.setActive(false);

  // The rig floats at height 1; the camera stands on the rig's +Z side and
  // looks back down at it. From there the rig's facing quarter is the face the
  // player sees head on, and a pan along the rig's +X (a drag to the right)
  // shows as the town following the finger.
  GameObject& rig = e.createObject("CameraRig");
  rig.setPosition(vec3(19.5f, 1.0f, 19.5f));
  rig.setRotation(yawRotation(325.0f));
  auto& mover = rig.addComponent<moveCamera>();
  mover.xMin = 1;
  mover.xMax = 38;
  mover.zMin = 1;
  mover.zMax = 38;
  GameObject& camObj = e.createObject("Main Camera", &rig);
  const float pitch = 35.0f, distance = 30.0f;
  camObj.setLocalRotation(yawRotation(180.0f) * glm::angleAxis(glm::radians(pitch), vec3(1, 0, 0)));
  camObj.setLocalPosition(vec3(0, distance * std::sin(glm::radians(pitch)),
                               distance * std::cos(glm::radians(pitch))));
  auto& cam = camObj.addComponent<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 4.5f;
  cam.nearClip = 0.1f;
  cam.farClip = 200.0f;
  e.setMainCamera(&cam);

  GameObject& town = e.createObject("Town");

  // The open sea: one tap target per buildable cell, just under the decks.
  GameObject& sea = e.createObject("Sea");
  for (int z = 1; z <= 38; ++z)
    for (int x = 1; x <= 38; ++x) {
      GameObject& cell = e.createObject("Base0", &sea);
      cell.setPosition(vec3(x, -0.2f, z));
      cell.addComponent<BoxCollider>().size = vec3(1, 0.1f, 1);
      cell.addComponent<Base0>();
    }

  GameObject& musicObj = e.createObject("Music");
  auto& music = musicObj.addComponent<Music>();
  music.music = musicObj.addComponent<AudioSource>();
  music.sound = musicObj.addComponent<AudioSource>();
  // Their samples are made when they are first played, not here.
  music.songs = content::songs();
  music.nature = content::soundNature();

  GameObject& ctrl = e.createObject("Admin");
  auto& a = ctrl.addComponent<Admin>();
  a.ambience.audioSource = ctrl.addComponent<AudioSource>();
  a.ambience.audioClic = content::soundClick();
  a.ambience.audioBuild = content::soundBuild();
  a.ambience.audioDestroy = content::soundDestroy();
  a.economy.audioCoins = content::soundCoins();
  a.economy.audioGold = content::soundGold();
  a.economy.audioGems = content::soundGems();
  a.economy.audioCrowns = content::soundCrowns();
  a.economy.audioChest = content::soundChest();
  a.economy.audioFirework = content::soundFirework();
  a.ambience.music = music;
  a.ambience.mvCamera = mover;
  mover.tools = &a.tools;
  // The economy knows no camera: a trade sends it home through this.
  a.economy.townTraded = [&a] {
    if (a.ambience.mvCamera) a.ambience.mvCamera->resetPoition();
  };
  a.town.Town = town.handle();
  // Each cell of the open sea lays its platforms in this town.
  for (GameObject* cell : sea.children())
    if (auto* target = cell->getComponent<Base0>()) target->town = &a.town;
  a.ambience.water1 = water1.handle();
  a.ambience.water2 = water2.handle();

  a.town.seaPaltaform = platformPrefab();
  a.town.cubePref = blockPrefab();
  a.town.railingPref = railingPrefab();
  a.town.ornamentPref = ornamentPrefab();
  a.town.roofPrefA = roofPrefab<RoofA>("roofPrefA", &WallRA::roofA);
  a.town.roofPrefB = roofPrefab<RoofB>("roofPrefB", &WallRB::roofB);
  a.town.roofPrefC = roofPrefab<RoofC>("roofPrefC", &WallRC::roofC);
  a.town.boxPref = effect("boxPref", content::constructionBoxVisual, false);
  a.town.smokePref = effect("smokePref", content::smokeVisual, true);
  a.town.debrisPref = effect("debrisPref", content::debrisVisual, true);
  for (int k = 0; k < 12; ++k)
    a.town.walls[static_cast<size_t>(k)] = makePrefab("wall" + std::to_string(k), [k](GameObject& root) {
      content::faceVisual(root, k);
    });
  for (int k = 0; k < 5; ++k) {
    a.town.wallsSp[static_cast<size_t>(k)] = makePrefab("wallSp" + std::to_string(k), [k](GameObject& root) {
      content::specialFaceVisual(root, k);
    });
    a.town.tiles[static_cast<size_t>(k)] = makePrefab("tile" + std::to_string(k), [k](GameObject& root) {
      content::tileVisual(root, k);
    });
    a.town.roofs[static_cast<size_t>(k)] = roofModel(k);
  }
  for (int k = 0; k < 4; ++k) a.town.ornaments[static_cast<size_t>(k)] = ornamentModel(k);
  a.town.plataform1 = makePrefab("plataform1", [](GameObject& root) { content::supportVisual(root, 0); });
  a.town.plataform2 = makePrefab("plataform2", [](GameObject& root) { content::supportVisual(root, 1); });
  for (size_t i = 0; i < 12; ++i) a.town.textures[i] = m.colors[i];

  const auto& s = sprites();
  a.tools.spriteWalls = s.walls;
  a.tools.spriteWindows = s.windows;
  a.tools.spriteRoofs = s.roofs;
  a.tools.spriteOrnaments = s.ornaments;
  a.tools.spriteColors = s.colors;
  a.tools.spriteColorsR = s.colorsR;
  a.tools.spriteSpecials1 = s.specials1;
  a.tools.spriteSpecials2 = s.specials2;

  GameObject& fireworks = e.createObject("Fireworks");
  fireworks.setPosition(vec3(19.5f, 2, 19.5f));
  fireworks.addComponent<FireworksShow>().bursts = handles(content::fireworksVisual(fireworks));
  fireworks.setActive(false);
  a.economy.Fireworks = fireworks.handle();

  // After the controller, so its start has picked the language the reminders speak.
  e.createObject("Notifications").addComponent<::Notifications>();

  content::buildInterface(e, a, rig, promotion);
}

}  // namespace

void registerMainScene(Engine& engine) {
  // The grid rebuilds and dumps pieces through the kinds these folders give it.
  pieces::registerKinds();
  roofs::registerKinds();
  engine.registerScene("Main", buildMain);
}
