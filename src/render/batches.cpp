#include "render/batches.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "render/shaders.hpp"

namespace qh::render {

namespace {

int kindIndex(ShaderKind k) {
  switch (k) {
    case ShaderKind::Unlit: return 1;
    case ShaderKind::Water: return 2;
    case ShaderKind::WaterSimple: return 3;
    default: return 0;
  }
}

void dropInstance(Batch& b, size_t i) {
  const size_t last = b.owners.size() - 1;
  if (i != last) {
    std::memcpy(&b.instances[i * kInstanceFloats], &b.instances[last * kInstanceFloats],
                kInstanceFloats * sizeof(float));
    b.owners[i] = b.owners[last];
    if (b.owners[i]) b.owners[i]->slot.instance = i;
  }
  b.owners.pop_back();
  b.instances.resize(last * kInstanceFloats);
}

}  // namespace

Batches::~Batches() {
  if (attached) attached->setRenderListener(nullptr);
  for (auto& set : mesh)
    for (auto& p : set)
      if (p.id) glDeleteProgram(p.id);
}

bool Batches::init(std::string* error) {
  for (int k = 0; k <= kMeshKinds; ++k)
    if (!linkMesh(k, false, error)) return false;
  return true;
}

// The mesh program of kind `k`, with or without the shadow map's lookup.
bool Batches::linkMesh(int k, bool shadows, std::string* error) {
  auto& p = mesh[shadows ? 1 : 0][k];
  std::string defines = k == kLitTop ? "#define KIND 0\n#define TOP 1\n" : "#define KIND " + std::to_string(k) + "\n";
  const bool sea = k == 2 || k == 3;
  if (k == 3) defines += "#define SIMPLE 1\n";
  if (shadows) defines += "#define SHADOWS 1\n";
  const std::string fragment =
      std::string(shaders::kKeyLight) + (sea ? shaders::kWaterFragment : shaders::kMeshFragment);
  p.id = linkProgram(sea ? shaders::kWaterVertex : shaders::kMeshVertex, fragment.c_str(), defines, error);
  if (!p.id) return false;
  p.viewProj = glGetUniformLocation(p.id, "uViewProj");
  p.view = glGetUniformLocation(p.id, "uView");
  p.time = glGetUniformLocation(p.id, "uTime");
  p.rain = glGetUniformLocation(p.id, "uRain");
  p.color = glGetUniformLocation(p.id, "uColor");
  p.secondary = glGetUniformLocation(p.id, "uSecondary");
  p.lightDir = glGetUniformLocation(p.id, "uLightDir");
  p.lightColor = glGetUniformLocation(p.id, "uLightColor");
  p.ambient = glGetUniformLocation(p.id, "uAmbient");
  p.fogColor = glGetUniformLocation(p.id, "uFogColor");
  p.fogDensity = glGetUniformLocation(p.id, "uFogDensity");
  p.fogStart = glGetUniformLocation(p.id, "uFogStart");
  p.hasTex = glGetUniformLocation(p.id, "uHasTex");
  p.tex = glGetUniformLocation(p.id, "uTex");
  p.shadowMatrix = glGetUniformLocation(p.id, "uShadowMatrix");
  p.shadowOffset = glGetUniformLocation(p.id, "uShadowOffset");
  p.shadowTexel = glGetUniformLocation(p.id, "uShadowTexel");
  p.shadowMap = glGetUniformLocation(p.id, "uShadowMap");
  p.emission = glGetUniformLocation(p.id, "uEmission");
  p.top = glGetUniformLocation(p.id, "uTop");
  return true;
}

// The programs with shadows are made the first time a frame has shadows:
// a device without them never compiles them. One that will not link
// leaves the town unshadowed.
const Batches::MeshProgram& Batches::meshProgram(int k, bool shadows) {
  if (shadows && !mesh[1][k].id && !shadowLinkFailed) {
    std::string why;
    if (!linkMesh(k, true, &why)) {
      shadowLinkFailed = true;
      std::fprintf(stderr, "Quayholm: no shadows: %s\n", why.c_str());
    }
  }
  return shadows && mesh[1][k].id ? mesh[1][k] : mesh[0][k];
}

// The sea's pieces are drawn every frame: their moves (a small device's
// drifting water) leave the resting town's picture as it is.
void Batches::unplace(MeshRenderer& r) {
  if (!r.slot.batch) return;
  Batch& b = *static_cast<Batch*>(r.slot.batch);
  assert(r.slot.instance < b.owners.size() && b.owners[r.slot.instance] == &r);
  if (!isWater(&b)) ++gpu.epoch;
  dropInstance(b, r.slot.instance);
  r.slot.batch = nullptr;
  sceneChanged = true;
  ++changes_;
}

Batch& Batches::batchFor(BatchMap& map, const Mesh* mesh, const Material* material, bool mirrored,
                         std::vector<Batch*>* made) {
  auto [it, fresh] = map.try_emplace(PairKey{mesh->id, material->id, mirrored});
  Batch& b = it->second;
  if (fresh) {
    b.mesh = mesh;
    b.material = material;
    b.mirrored = mirrored;
    b.lastUsed = gpu.frame;
    if (made) made->push_back(&b);
  }
  return b;
}

// Puts a renderer where it now belongs: in the batch of its mesh, material
// and winding with its world matrix, or in none when it is not seen.
void Batches::place(MeshRenderer& r) {
  GameObject& o = r.gameObject();
  const bool seen = r.enabled && !r.covered() && r.mesh && r.material && !r.mesh->indices.empty() && kinds.inScene(o);
  mat4 m(1.0f);
  float det = 0.0f;
  if (seen) {
    m = kinds.worldOf(o);
    det = glm::determinant(glm::mat3(m));
  }
  if (!seen || std::abs(det) < 1e-12f) {  // scaled to nothing: not seen either
    unplace(r);
    return;
  }
  Batch& b = batchFor(batches, r.mesh.get(), r.material.get(), det < 0.0f, &order);
  if (r.slot.batch != &b) {
    unplace(r);
    r.slot.batch = &b;
    r.slot.instance = b.owners.size();
    b.owners.push_back(&r);
    b.instances.resize(b.instances.size() + kInstanceFloats);
  }
  assert(b.instances.size() == b.owners.size() * kInstanceFloats && b.owners[r.slot.instance] == &r);
  std::memcpy(&b.instances[r.slot.instance * kInstanceFloats], glm::value_ptr(m), kInstanceFloats * sizeof(float));
  sceneChanged = true;
  ++changes_;
  if (!isWater(&b)) ++gpu.epoch;
}

void Batches::forgetScene() {
  batches.clear();
  order.clear();
  sceneChanged = true;
  ++changes_;
  ++gpu.epoch;
}

void Batches::sync(Engine& e) {
  if (e.renderListener() != this) {
    if (attached) attached->setRenderListener(nullptr);
    forgetScene();
    e.setRenderListener(this);
    attached = &e;
    for (MeshRenderer* r : e.meshRenderers()) r->slot.batch = nullptr;
    for (MeshRenderer* r : e.meshRenderers()) place(*r);
    return;
  }
  for (MeshRenderer* r : e.takeRenderChanges())
    if (r) place(*r);
}

void Batches::collect() {
  assert(opaque.empty() && transparent.empty() && "a frame's lists were left over");
  for (Batch* b : order)
    if (!b->owners.empty()) {
      b->lastUsed = gpu.frame;
      (b->material->color.a < 0.999f ? transparent : opaque).push_back(b);
    }
}

// With `cull`, faces turned away from the camera are dropped before the GL
// bins them: models are closed or backed, so those faces are never seen.
void Batches::drawBatches(const std::vector<Batch*>& list, const View& v, FrameStats& stats, bool cull) {
  mat4 vp = v.proj * v.view;
  int current = -1;
  int winding = -1;
  for (Batch* b : list) {
    if (b->drawn == 0) continue;
    if (cull && winding != int{b->mirrored}) {
      winding = int{b->mirrored};
      // The left-handed scene reaches GL through a mirroring view: outsides
      // wind clockwise on screen, unless the piece itself is mirrored.
      glFrontFace(b->mirrored ? GL_CCW : GL_CW);
    }
    const Material& mat = *b->material;
    int k = kindIndex(mat.shader);
    const Mesh::TopShade* top = b->mesh->topShade ? &*b->mesh->topShade : nullptr;
    if (k == 0 && top) k = kLitTop;
    const MeshProgram& p = meshProgram(k, v.shadows);
    if (k != current) {
      current = k;
      glUseProgram(p.id);
      glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
      glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(v.view));
      glUniform1f(p.time, v.time);
      glUniform1f(p.rain, v.rain);
      glUniform3fv(p.lightDir, 1, glm::value_ptr(v.lightDir));
      glUniform3fv(p.lightColor, 1, glm::value_ptr(v.lightColor));
      glUniform3fv(p.ambient, 1, glm::value_ptr(v.ambient));
      glUniform3fv(p.fogColor, 1, glm::value_ptr(v.fogColor));
      glUniform1f(p.fogDensity, v.fogDensity);
      glUniform1f(p.fogStart, v.fogStart);
      glUniform1i(p.tex, 0);
      glUniform1i(p.shadowMap, 1);
      glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(v.shadowMatrix));
      glUniform1f(p.shadowOffset, v.shadowOffset);
      glUniform1f(p.shadowTexel, v.shadowTexel);
    }
    if (k == kLitTop) glUniform3f(p.top, top->deepest, std::max(top->reach, 1e-4f), top->tint);
    glUniform3f(p.emission, mat.emission.r * v.glow, mat.emission.g * v.glow, mat.emission.b * v.glow);
    glUniform4f(p.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    glUniform4f(p.secondary, mat.secondary.r, mat.secondary.g, mat.secondary.b, mat.secondary.a);
    bool tex = mat.texture && mat.texture->width > 0;
    glUniform1i(p.hasTex, tex ? 1 : 0);
    if (tex) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, gpu.texture(*mat.texture));
    }
    GpuMesh& g = *b->gpu;
    glBindVertexArray(g.vao);
    if (!g.hasColor) glVertexAttrib4f(2, 1, 1, 1, 1);
    if (!g.hasUV) glVertexAttrib2f(3, 0, 0);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instanceVbo);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const size_t base = b->offset * sizeof(float);
    for (int i = 0; i < 4; ++i)
      glVertexAttribPointer(static_cast<GLuint>(4 + i), 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + static_cast<size_t>(i) * 4 * sizeof(float)));
    const GLsizei count = b->drawn;
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats.drawCalls;
    ++stats.batches;
    stats.objectsDrawn += count;
    stats.vertices += int64_t{g.vertexCount} * count;
    stats.triangles += int64_t{g.indexCount / 3} * count;
  }
  glBindVertexArray(0);
}

// Gathers the batches' instances that can be in view, uploads them when they
// differ from what the buffer already holds, and draws: opaque first, then
// the see-through ones without depth writes. The scene's instances are
// gathered again only when a renderer changed or the view moved: a town at
// rest under a still camera costs its draw calls and nothing more.
void Batches::submit(const View& v, FrameStats& stats, bool scene, bool landFromPicture,
                     const std::function<void()>& landDrawn) {
  const mat4 viewProj = v.proj * v.view;
  const bool gather = !scene || sceneChanged || viewProj != gatheredViewProj;
  // A bake's instances take the buffer: the scene's are gathered anew after one.
  sceneChanged = !scene;
  gatheredViewProj = viewProj;
  if (!gather)
    for (auto* list : {&opaque, &transparent})
      for (Batch* b : *list) b->gpu = &gpu.mesh(*b->mesh);
  else {
    const glm::mat4 rows = glm::transpose(viewProj);
    // The six sides of the view volume, facing inwards.
    const vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                            rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    instanceData.clear();
    for (auto* list : {&opaque, &transparent})
      for (Batch* b : *list) {
        b->gpu = &gpu.mesh(*b->mesh);
        b->offset = instanceData.size();
        const vec3 lo = b->mesh->boundsMin, hi = b->mesh->boundsMax;
        const vec3 center = 0.5f * (lo + hi), half = 0.5f * (hi - lo);
        for (size_t i = 0; i < b->instances.size(); i += kInstanceFloats) {
          const float* m = &b->instances[i];
          const vec3 c0(m[0], m[1], m[2]), c1(m[4], m[5], m[6]), c2(m[8], m[9], m[10]);
          const vec3 mid = c0 * center.x + c1 * center.y + c2 * center.z + vec3(m[12], m[13], m[14]);
          const vec3 reach = glm::abs(c0) * half.x + glm::abs(c1) * half.y + glm::abs(c2) * half.z;
          bool inView = true;
          for (const vec4& p : planes)
            if (glm::dot(vec3(p), mid) + p.w + glm::dot(glm::abs(vec3(p)), reach) < 0.0f) {
              inView = false;
              break;
            }
          if (inView) instanceData.insert(instanceData.end(), m, m + kInstanceFloats);
        }
        b->drawn = static_cast<GLsizei>((instanceData.size() - b->offset) / kInstanceFloats);
      }
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instanceVbo);
    const bool held = instanceData.size() == uploaded.size() &&
                      (instanceData.empty() ||
                       std::memcmp(instanceData.data(), uploaded.data(), instanceData.size() * sizeof(float)) == 0);
    if (!held) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)),
                   instanceData.data(), GL_DYNAMIC_DRAW);
      stats.instanceBytes += static_cast<int64_t>(instanceData.size() * sizeof(float));
      std::swap(instanceData, uploaded);
    }
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, v.shadows ? v.shadowMap : 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The sea last: where the town already covers it, its costly waves are
  // never shaded. Before it, the town at rest may come from its picture.
  land.clear();
  water.clear();
  for (Batch* b : opaque) (isWater(b) ? water : land).push_back(b);
  if (!landFromPicture) drawBatches(land, v, stats, true);
  if (landDrawn) landDrawn();
  drawBatches(water, v, stats, true);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  // See-through pieces show their far sides through their near ones.
  if (!transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(transparent, v, stats, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  opaque.clear();
  transparent.clear();
}

// Whether one flat sheet of sea lies under every corner of the view, between
// its near and far planes: the sky behind it is then never seen. The view's
// corners meet the sheet's plane in a four-sided figure, inside the sheet
// when its corners are.
bool Batches::seaCoversView(const View& v) const {
  const mat4 inv = glm::inverse(v.proj * v.view);
  vec3 nearEnd[4], farEnd[4];
  for (int c = 0; c < 4; ++c) {
    const float x = (c & 1) ? 1.0f : -1.0f, y = (c & 2) ? 1.0f : -1.0f;
    const vec4 a = inv * vec4(x, y, -1.0f, 1.0f), b = inv * vec4(x, y, 1.0f, 1.0f);
    nearEnd[c] = vec3(a) / a.w;
    farEnd[c] = vec3(b) / b.w;
  }
  for (const Batch* b : opaque) {
    if (!isWater(b)) continue;
    for (size_t i = 0; i < b->instances.size(); i += kInstanceFloats) {
      const float* m = &b->instances[i];
      // Only a sheet that is neither turned nor tilted: its box is itself.
      if (m[1] != 0.0f || m[2] != 0.0f || m[4] != 0.0f || m[6] != 0.0f || m[8] != 0.0f || m[9] != 0.0f) continue;
      const vec3 scale(m[0], m[5], m[10]), at(m[12], m[13], m[14]);
      const vec3 lo = glm::min(b->mesh->boundsMin * scale, b->mesh->boundsMax * scale) + at;
      const vec3 hi = glm::max(b->mesh->boundsMin * scale, b->mesh->boundsMax * scale) + at;
      if (hi.y != lo.y) continue;
      bool all = true;
      for (int c = 0; c < 4 && all; ++c) {
        const float da = nearEnd[c].y - lo.y, db = farEnd[c].y - lo.y;
        if (da == db || da * db > 0.0f) {
          all = false;
          break;
        }
        const vec3 p = glm::mix(nearEnd[c], farEnd[c], da / (da - db));
        all = p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z;
      }
      if (all) return true;
    }
  }
  return false;
}

void Batches::evict() {
  // Batches are kept while renderers use them; empty ones go after a while.
  auto emptyAndStale = [this](const Batch& b) {
    return b.owners.empty() && gpu.frame - b.lastUsed > kEvictAfterFrames;
  };
  std::erase_if(order, [&](const Batch* b) { return emptyAndStale(*b); });
  std::erase_if(batches, [&](const auto& e) { return emptyAndStale(e.second); });
}

}  // namespace qh::render
