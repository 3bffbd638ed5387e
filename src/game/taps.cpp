#include "game/taps.hpp"

#include "game/admin.hpp"

namespace qh::game {

GameObject* faceTarget(const Admin& admin, int X, int Y, int Z, int x, int y, int z) {
  if (X < 0 || X >= Town::GX || Y < 0 || Y >= Town::GY || Z < 0 || Z >= Town::GZ)
    return nullptr;
  GameObject* piece = admin.town.cubes(X, Y, Z).get();
  if (!piece) return nullptr;
  std::vector<GameObject*> stack{piece};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components())
      if (auto* t = dynamic_cast<const world::FaceTarget*>(c.get()); t && t->answers(x, y, z)) return o;
    for (GameObject* ch : o->children()) stack.push_back(ch);
  }
  return nullptr;
}

GameObject* seaTarget(const Engine& engine, float x, float z) {
  const int X = roundToInt(x), Z = roundToInt(z);
  for (GameObject* o : engine.allObjects()) {
    if (!o->getComponent<world::SeaTarget>()) continue;
    const vec3 p = o->position();
    if (roundToInt(p.x) == X && roundToInt(p.z) == Z) return o;
  }
  return nullptr;
}

TapPoint tapPoint(const Engine& engine, const GameObject& target) {
  TapPoint out;
  Camera* cam = engine.mainCamera();
  auto* col = target.getComponent<BoxCollider>();
  if (!cam || !col) return out;
  const vec3 world = vec3(target.localToWorld() * vec4(col->center, 1.0f));
  out.screen = cam->worldToScreenPoint(world);
  const auto hit = engine.pick(out.screen);
  out.reachable = hit && hit->collider == col && !engine.uiRaycast(out.screen) &&
                  target.activeInHierarchy();
  return out;
}

void clickDirect(GameObject& target) {
  if (!target.activeInHierarchy()) return;
  std::vector<Component*> comps;
  for (auto& c : target.components()) comps.push_back(c.get());
  for (Component* c : comps) c->clicked();
}

void tapTarget(Engine& engine, GameObject& target, const std::function<void(vec2)>& tap,
               const std::function<void()>& frame) {
  const TapPoint p = tapPoint(engine, target);
  if (p.reachable) {
    tap(p.screen);
    return;
  }
  frame();
  const Screen& s = engine.screen();
  const bool onScreen = p.screen.x >= 0 && p.screen.y >= 0 && p.screen.x < s.width && p.screen.y < s.height;
  const bool clear = onScreen && !engine.uiRaycast(p.screen);
  engine.input().pointerMove(clear ? p.screen : vec2(s.width * 0.5f, s.height * 0.5f));
  clickDirect(target);
  frame();
}

}  // namespace qh::game

bool Admin::IsPointerOverUIOject() {
  qh::Engine* e = qh::Engine::currentOrNull();
  return e && e->pointerOverUI();
}
