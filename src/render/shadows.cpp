#include "render/shadows.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/shaders.hpp"

namespace qh::render {

namespace {
// How far toward the light, past what the camera sees, casters are still drawn:
// a tall house just off screen still throws its shadow into the view.
constexpr float kCasterReach = 30.0f;
}  // namespace

ShadowMap::~ShadowMap() {
  if (program_) glDeleteProgram(program_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depthTex_) glDeleteTextures(1, &depthTex_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

bool ShadowMap::init(GLuint depthProgram, std::string* error) {
  program_ = depthProgram;
  viewProjLoc_ = glGetUniformLocation(program_, "uViewProj");
  glGenTextures(1, &depthTex_);
  glBindTexture(GL_TEXTURE_2D, depthTex_);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, kSize, kSize);
  // Linear filtering of a compared depth texture is the hardware's own 2 x 2
  // percentage-closer filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGenBuffers(1, &instanceVbo_);
  if (!complete && error) *error = "no depth texture for the shadow map";
  return complete;
}

bool ShadowMap::fit(const mat4& cameraViewProj, vec3 lightDir, float low, float high, bool redraw) {
  // The camera's four edge lines, cut by the two heights that hold the town:
  // eight points around everything the player can see of it.
  const mat4 inv = glm::inverse(cameraViewProj);
  auto world = [&](float x, float y, float z) {
    vec4 p = inv * vec4(x, y, z, 1.0f);
    return vec3(p) / p.w;
  };
  std::array<vec3, 8> pts;
  size_t n = 0;
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f}) {
      const vec3 a = world(x, y, -1.0f), b = world(x, y, 1.0f);
      for (float h : {low, high}) {
        float t = std::abs(b.y - a.y) > 1e-6f ? (h - a.y) / (b.y - a.y) : 0.0f;
        pts[n++] = glm::mix(a, b, std::clamp(t, 0.0f, 1.0f));
      }
    }
  const vec3 dir = glm::normalize(lightDir);
  // The map's rows run along the screen's: the view's footprint then fills it
  // with little to spare.
  vec3 up = world(0.0f, 1.0f, -1.0f) - world(0.0f, -1.0f, -1.0f);
  if (glm::length(glm::cross(up, dir)) < 1e-3f * glm::length(up)) up = vec3(0, 0, 1);
  up = glm::normalize(up);
  // The light's orientation and the camera's turn alone, not their positions:
  // texels then stay put in the world while the camera pans, and shadow edges
  // do not crawl.
  const mat4 view = glm::lookAt(vec3(0.0f), -dir, up);
  vec3 lo(1e30f), hi(-1e30f);
  for (vec3 p : pts) {
    vec3 q = vec3(view * vec4(p, 1.0f));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  const float needed = std::max(hi.x - lo.x, hi.y - lo.y);

  // Kept while the light is as it was, the view lies inside what the map holds
  // (a small turn of the camera may stay inside too) and has not shrunk to a
  // part of it: a zoom in wants finer texels.
  if (!redraw && aimed_ && low == low_ && high == high_ && dir == dir_ && needed > 0.7f * needed_) {
    bool inside = true;
    for (vec3 p : pts) {
      const vec3 q = vec3(lightView_ * vec4(p, 1.0f));
      inside = inside && glm::all(glm::greaterThanEqual(q, coverLo_)) && glm::all(glm::lessThanEqual(q, coverHi_));
      for (const vec4& side : viewPlanes_) inside = inside && glm::dot(vec3(side), p) + side.w >= 0.0f;
    }
    if (inside) return false;
  }

  aimed_ = true;
  dir_ = dir;
  low_ = low;
  high_ = high;
  needed_ = needed;
  lightView_ = view;
  // The margin: a tenth of the view each way, and a unit at least.
  const float margin = std::max(1.0f, 0.1f * needed);
  lo -= vec3(margin);
  hi += vec3(margin);
  coverLo_ = lo;
  coverHi_ = hi;
  const glm::mat4 rows = glm::transpose(cameraViewProj);
  viewPlanes_ = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1], rows[3] - rows[1]};
  for (vec4& side : viewPlanes_) {
    side /= glm::length(vec3(side));
    side.w += margin;
  }
  // The map spans just what it holds, each way sized in steps so a small zoom
  // does not resize its texels, and placed on whole texels.
  const vec2 size = glm::ceil((vec2(hi) - vec2(lo)) / 2.0f) * 2.0f + 1.0f;
  const vec2 texel = size / static_cast<float>(kSize);
  texel_ = std::max(texel.x, texel.y);
  const vec2 mid = 0.5f * (vec2(lo) + vec2(hi));
  const vec2 corner = glm::floor((mid - 0.5f * size) / texel) * texel;
  // View space looks down -Z: the light sits at the largest z.
  const mat4 proj = glm::ortho(corner.x, corner.x + size.x, corner.y, corner.y + size.y, -(hi.z + kCasterReach),
                               -lo.z + 1.0f);
  lightViewProj_ = proj * view;
  const mat4 bias = glm::translate(mat4(1.0f), vec3(0.5f)) * glm::scale(mat4(1.0f), vec3(0.5f));
  worldToMap_ = bias * lightViewProj_;
  return true;
}

int ShadowMap::draw(const std::vector<ShadowCaster>& casters, int* drawn, int64_t* triangles) {
  const glm::mat4 rows = glm::transpose(lightViewProj_);
  const vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                          rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  // Only the pieces inside the light's box whose shadow can fall where the
  // camera looks are drawn, all of them into one buffer.
  auto inside = [](const auto& sides, vec3 mid, vec3 reach) {
    for (const vec4& p : sides)
      if (glm::dot(vec3(p), mid) + p.w + glm::dot(glm::abs(vec3(p)), reach) < 0.0f) return false;
    return true;
  };
  visible_.clear();
  ranges_.clear();
  for (const ShadowCaster& c : casters) {
    const size_t first = visible_.size() / kInstanceFloats;
    const vec3 center = 0.5f * (c.boundsMin + c.boundsMax), half = 0.5f * (c.boundsMax - c.boundsMin);
    for (const ShadowCaster::Run& run : c.runs)
      for (size_t i = 0; i < run.count; ++i) {
        const float* m = run.instances + i * kInstanceFloats;
        const vec3 c0(m[0], m[1], m[2]), c1(m[4], m[5], m[6]), c2(m[8], m[9], m[10]);
        const vec3 mid = c0 * center.x + c1 * center.y + c2 * center.z + vec3(m[12], m[13], m[14]);
        const vec3 reach = glm::abs(c0) * half.x + glm::abs(c1) * half.y + glm::abs(c2) * half.z;
        if (!inside(planes, mid, reach)) continue;
        // The piece's box slid along the light down to the sea holds its shadow.
        const float drop = std::max(mid.y - reach.y - low_, 0.0f);
        const vec3 slide = -dir_ * std::min(drop / std::max(dir_.y, 0.05f), kCasterReach);
        if (!inside(viewPlanes_, mid + 0.5f * slide, reach + 0.5f * glm::abs(slide))) continue;
        visible_.insert(visible_.end(), m, m + kInstanceFloats);
      }
    ranges_.emplace_back(first, visible_.size() / kInstanceFloats - first);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, kSize, kSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Only the faces the light falls on: models are closed or backed, so these
  // stop it, and they are half the work. Receivers look up off their own
  // surface, so a lit face does not shadow itself.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 2.0f);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProjLoc_, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // A town at rest sends its casters once.
  if (visible_ != uploaded_) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(visible_.size() * sizeof(float)), visible_.data(),
                 GL_DYNAMIC_DRAW);
    std::swap(visible_, uploaded_);
  }
  int calls = 0, pieces = 0;
  int64_t tris = 0;
  for (size_t k = 0; k < casters.size(); ++k) {
    const auto [first, count] = ranges_[k];
    if (count == 0) continue;
    // The light's view does not mirror: outsides wind counter-clockwise, unless
    // the piece itself is mirrored.
    glFrontFace(casters[k].mirrored ? GL_CW : GL_CCW);
    glBindVertexArray(casters[k].vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const size_t base = first * kInstanceFloats * sizeof(float);
    for (int i = 0; i < 4; ++i)
      glVertexAttribPointer(static_cast<GLuint>(4 + i), 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + static_cast<size_t>(i) * 4 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, casters[k].indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++calls;
    pieces += static_cast<int>(count);
    tris += int64_t{casters[k].indexCount / 3} * static_cast<int64_t>(count);
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  if (drawn) *drawn = pieces;
  if (triangles) *triangles = tris;
  return calls;
}

void ShadowPass::init(std::string* error) {
  if (GLuint depth = linkProgram(shaders::kDepthVertex, shaders::kDepthFragment, "", error)) {
    std::string why;
    ready = map.init(depth, &why);
  }
  glGetError();
  if (error) error->clear();
}

void ShadowPass::draw(View& v, FrameStats& stats, const Batches& batches) {
  auto t0 = std::chrono::steady_clock::now();
  stats.shadows = true;
  v.shadows = true;
  // A town at rest under a still camera and sun keeps the map it has; a
  // moving camera keeps it too while the view stays inside the map's margin.
  const mat4 viewProj = v.proj * v.view;
  const bool stale = forced || batches.changes() != changesSeen;
  if (stale || viewProj != drawnViewProj || v.lightDir != drawnLight) {
    if (stale) {
      gatherCasters(batches.opaque);
      changesSeen = batches.changes();
    }
    if (map.fit(viewProj, v.lightDir, -0.8f, casterTop, stale)) drawMap(stats, batches);
    forced = false;
    drawnViewProj = viewProj;
    drawnLight = v.lightDir;
  }
  // A map with nothing in it lights everything: the lit shaders skip it.
  v.shadows = cast;
  v.shadowMatrix = map.worldToMap();
  v.shadowOffset = 1.5f * map.texelWorld();
  v.shadowTexel = 0.6f / static_cast<float>(ShadowMap::kSize);
  v.shadowMap = map.texture();
  stats.shadowMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// What casts, and how high the town reaches: from the sea's troughs to the
// highest roof it has now. Kept until a piece changes. Batches that cast with
// the same shape are drawn together.
void ShadowPass::gatherCasters(const std::vector<Batch*>& opaque) {
  casters.clear();
  casterMeshes.clear();
  casterTop = 1.0f;
  for (Batch* b : opaque) {
    if (!b->material->castsShadows || isWater(b)) continue;
    const Mesh& shape = b->mesh->shadowShape ? *b->mesh->shadowShape : *b->mesh;
    const size_t n = b->instances.size() / kInstanceFloats;
    for (size_t i = 0; i < n; ++i) {
      const float* m = &b->instances[i * kInstanceFloats];
      const float reach = std::abs(m[1]) * std::max(std::abs(b->mesh->boundsMin.x), std::abs(b->mesh->boundsMax.x)) +
                          std::abs(m[5]) * std::max(std::abs(b->mesh->boundsMin.y), std::abs(b->mesh->boundsMax.y)) +
                          std::abs(m[9]) * std::max(std::abs(b->mesh->boundsMin.z), std::abs(b->mesh->boundsMax.z));
      casterTop = std::max(casterTop, m[13] + reach);
    }
    size_t k = 0;
    while (k < casters.size() && (casterMeshes[k] != &shape || casters[k].mirrored != b->mirrored)) ++k;
    if (k == casters.size()) {
      casterMeshes.push_back(&shape);
      casters.push_back({0, 0, {}, shape.boundsMin, shape.boundsMax, b->mirrored});
    }
    casters[k].runs.push_back({b->instances.data(), n});
  }
}

void ShadowPass::drawMap(FrameStats& stats, const Batches& batches) {
  assert(changesSeen == batches.changes() && "casters gathered before a piece changed");
  // Looked up now: a shape unused since it was gathered may have been let go.
  for (size_t k = 0; k < casters.size(); ++k) {
    GpuMesh& g = gpu.mesh(*casterMeshes[k]);
    casters[k].vao = g.vao;
    casters[k].indexCount = g.indexCount;
  }
  ++gpu.epoch;
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  int drawn = 0;
  stats.shadowDrawCalls = map.draw(casters, &drawn, &stats.shadowTriangles);
  stats.shadowObjectsDrawn = drawn;
  cast = drawn > 0;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

}  // namespace qh::render
