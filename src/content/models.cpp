// Plain box stand-ins for every template; the real models replace these.
#include "content/models.hpp"

#include "engine/engine.hpp"

namespace qh::content {

namespace {

MeshRef unitCube() {
  static MeshRef mesh = [] {
    auto m = std::make_shared<Mesh>();
    m->name = "cube";
    const vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
      vec3 nn = n[f];
      vec3 u = std::abs(nn.y) > 0.5f ? vec3(1, 0, 0) : vec3(0, 1, 0);
      vec3 v = glm::cross(nn, u);
      auto base = static_cast<uint32_t>(m->positions.size());
      for (int i = 0; i < 4; ++i) {
        float su = (i == 1 || i == 2) ? 0.5f : -0.5f;
        float sv = (i >= 2) ? 0.5f : -0.5f;
        m->positions.push_back(nn * 0.5f + u * su + v * sv);
        m->normals.push_back(nn);
      }
      m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->computeBounds();
    return MeshRef(m);
  }();
  return mesh;
}

MaterialRef mat(const char* name, Color c, ShaderKind k = ShaderKind::Lit) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = c;
  m->shader = k;
  return m;
}

}  // namespace

const Materials& materials() {
  static Materials m = [] {
    Materials r;
    const Color cols[12] = {{0.95f, 0.93f, 0.88f}, {0.85f, 0.35f, 0.3f}, {0.3f, 0.5f, 0.8f},
                            {0.95f, 0.8f, 0.35f},  {0.4f, 0.7f, 0.45f},  {0.9f, 0.6f, 0.4f},
                            {0.6f, 0.45f, 0.7f},   {0.45f, 0.75f, 0.8f}, {0.95f, 0.7f, 0.75f},
                            {0.55f, 0.55f, 0.58f}, {0.35f, 0.3f, 0.28f}, {0.75f, 0.85f, 0.5f}};
    for (int i = 0; i < 12; ++i) {
      r.colors[static_cast<size_t>(i)] = mat("color", cols[i]);
      r.roofColors[static_cast<size_t>(i)] = mat("roofColor", cols[i]);
    }
    r.deck = mat("deck", {0.6f, 0.45f, 0.3f});
    r.wood = mat("wood", {0.5f, 0.35f, 0.2f});
    r.stone = mat("stone", {0.6f, 0.6f, 0.6f});
    r.metal = mat("metal", {0.3f, 0.3f, 0.32f});
    r.glass = mat("glass", {0.6f, 0.8f, 0.9f});
    r.railing = mat("railing", {0.9f, 0.9f, 0.9f});
    r.box = mat("box", {0.8f, 0.65f, 0.4f});
    r.smoke = mat("smoke", {0.9f, 0.9f, 0.9f, 0.6f}, ShaderKind::Unlit);
    r.debris = mat("debris", {0.5f, 0.4f, 0.3f});
    r.beam = mat("beam", {0.4f, 0.3f, 0.2f});
    r.water = mat("water", {0.2f, 0.45f, 0.65f}, ShaderKind::Water);
    r.waterSimple = mat("waterSimple", {0.2f, 0.45f, 0.65f}, ShaderKind::WaterSimple);
    r.sky = mat("sky", {0.55f, 0.75f, 0.95f}, ShaderKind::Sky);
    return r;
  }();
  return m;
}

GameObject& addBox(GameObject& parent, const char* name, vec3 center, vec3 size,
                   const MaterialRef& material) {
  auto& o = parent.engine().createObject(name, &parent);
  o.setLocalPosition(center);
  o.setLocalScale(size);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = unitCube();
  r.material = material;
  return o;
}

static vec3 faceDir(int i) {
  const vec3 d[4] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
  return d[i & 3];
}
static vec3 cornerPos(int c) {
  const vec3 p[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
  return p[c & 3];
}

PlatformVisual platformVisual(GameObject& root) {
  const auto& m = materials();
  PlatformVisual v;
  v.floor = &addBox(root, "floor", {0, -0.05f, 0}, {1, 0.1f, 1}, m.deck);
  for (int i = 0; i < 4; ++i) {
    vec3 d = faceDir(i);
    vec3 size = std::abs(d.x) > 0 ? vec3(0.05f, 0.3f, 1) : vec3(1, 0.3f, 0.05f);
    v.walls[static_cast<size_t>(i)] = &addBox(root, "wall", d * 0.5f + vec3(0, -0.2f, 0), size, m.wood);
    v.pillars[static_cast<size_t>(i)] =
        &addBox(root, "pillar", cornerPos(i) + vec3(0, -0.3f, 0), {0.12f, 0.6f, 0.12f}, m.wood);
  }
  return v;
}

BlockVisual blockVisual(GameObject& root) {
  const auto& m = materials();
  BlockVisual v;
  v.floor = &addBox(root, "Floor", {0, 0.48f, 0}, {1, 0.04f, 1}, m.stone);
  for (int i = 0; i < 4; ++i) {
    vec3 d = faceDir(i);
    vec3 size = std::abs(d.x) > 0 ? vec3(0.08f, 0.08f, 1) : vec3(1, 0.08f, 0.08f);
    v.pillarsH[static_cast<size_t>(i)] = &addBox(root, "beam", d * 0.5f + vec3(0, 0.46f, 0), size, m.beam);
    v.pillarsV[static_cast<size_t>(i)] =
        &addBox(root, "post", cornerPos(i), {0.1f, 1.0f, 0.1f}, m.beam);
    auto& a = root.engine().createObject("wallAnchor", &root);
    a.setLocalRotation(yawRotation(-90.0f * static_cast<float>(i)));
    v.wallsT[static_cast<size_t>(i)] = &a;
  }
  return v;
}

std::vector<MeshRenderer*> faceVisual(GameObject& root, int k) {
  auto& o = addBox(root, "face", {0, 0, -0.48f}, {0.98f, 1.0f, 0.04f}, materials().colors[0]);
  (void)k;
  return {o.getComponent<MeshRenderer>()};
}

std::vector<MeshRenderer*> specialFaceVisual(GameObject& root, int s) {
  auto& o = addBox(root, "special", {0, 0, -0.48f}, {0.98f, 1.0f, 0.06f}, materials().colors[0]);
  addBox(root, "door", {0, -0.2f, -0.52f}, {0.4f, 0.6f, 0.04f}, materials().wood);
  (void)s;
  return {o.getComponent<MeshRenderer>()};
}

void supportVisual(GameObject& root, int kind) {
  addBox(root, "support", {0, 0, 0}, kind == 0 ? vec3(0.2f, 1, 0.2f) : vec3(0.3f, 1, 0.3f),
         materials().wood);
}

RailingVisual railingVisual(GameObject& root) {
  const auto& m = materials();
  RailingVisual v;
  for (int i = 0; i < 4; ++i) {
    vec3 d = faceDir(i);
    vec3 size = std::abs(d.x) > 0 ? vec3(0.05f, 0.3f, 1) : vec3(1, 0.3f, 0.05f);
    v.walls[static_cast<size_t>(i)] = &addBox(root, "side", d * 0.47f + vec3(0, -0.3f, 0), size, m.railing);
    v.pillars[static_cast<size_t>(i)] =
        &addBox(root, "post", cornerPos(i) * 0.94f + vec3(0, -0.3f, 0), {0.08f, 0.4f, 0.08f}, m.railing);
  }
  return v;
}

std::vector<GameObject*> ornamentVisual(GameObject& root, int k) {
  addBox(root, "base", {0, -0.45f, 0}, {0.2f, 0.1f, 0.2f}, materials().stone);
  auto& top = addBox(root, "top", {0, -0.2f, 0}, vec3(0.3f + 0.05f * static_cast<float>(k)), materials().colors[0]);
  return {&top};
}

RoofVisual roofVisual(GameObject& root, int kind) {
  RoofVisual v;
  auto& body = addBox(root, "roof", {0, -0.3f, 0}, {1, 0.4f, 1}, materials().colors[0]);
  v.allParts.push_back(&body);
  for (int i = 0; i < 4; ++i) {
    vec3 d = faceDir(i);
    vec3 size = std::abs(d.x) > 0 ? vec3(0.06f, 0.1f, 1) : vec3(1, 0.1f, 0.06f);
    auto& e = addBox(root, "edge", d * 0.5f + vec3(0, -0.45f, 0), size, materials().wood);
    e.setActive(false);
    v.edges[static_cast<size_t>(i)] = &e;
  }
  auto& p = root.engine().createObject("pointRoof", &root);
  p.setLocalPosition({0, -0.05f, 0});
  v.pointRoof = &p;
  (void)kind;
  return v;
}

std::vector<GameObject*> tileVisual(GameObject& root, int k) {
  if (k == 0) return {};
  auto& t = addBox(root, "tile", {0, 0.05f, 0}, {0.2f, 0.2f, 0.2f}, materials().colors[0]);
  return {&t};
}

void constructionBoxVisual(GameObject& root) {
  addBox(root, "box", {0, 0, 0}, {0.9f, 0.9f, 0.9f}, materials().box);
}
void smokeVisual(GameObject& root) {
  addBox(root, "puff", {0, 0.3f, 0}, {0.5f, 0.5f, 0.5f}, materials().smoke);
}
void debrisVisual(GameObject& root) {
  addBox(root, "chunk", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, materials().debris);
}
void waterVisual(GameObject& root, bool full) {
  addBox(root, "water", {19.5f, -0.3f, 19.5f}, {200, 0.1f, 200},
         full ? materials().water : materials().waterSimple);
}

}  // namespace qh::content
