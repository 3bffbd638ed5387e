#include "render/renderer.hpp"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <typeinfo>
#include <unordered_map>

#include "render/gl.hpp"
#include "render/shaders.hpp"
#include "render/shadows.hpp"
#include "render/rain.hpp"
#include "render/text.hpp"

namespace qh::render {

namespace {

constexpr int kMeshKinds = 4;  // lit, unlit, water, simple water
constexpr int kLitTop = kMeshKinds;  // lit, with a top shade (Mesh::topShade)
constexpr int kSpriteSize = 128;
constexpr uint64_t kEvictAfterFrames = 600;

int kindIndex(ShaderKind k) {
  switch (k) {
    case ShaderKind::Unlit: return 1;
    case ShaderKind::Water: return 2;
    case ShaderKind::WaterSimple: return 3;
    default: return 0;
  }
}

GLuint compile(GLenum type, const std::string& src, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(const char* vs, const char* fs, const std::string& defines, std::string* error) {
  std::string head = "#version 300 es\nprecision highp float;\n" + defines;
  GLuint v = compile(GL_VERTEX_SHADER, head + vs, error);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void releaseTarget(GLuint& fbo, GLuint& color, GLuint& depth) {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteRenderbuffers(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  fbo = color = depth = 0;
}

// A colour and depth target of w x h pixels, left bound; false when the GL cannot complete it.
bool makeTarget(int w, int h, GLuint& fbo, GLuint& color, GLuint& depth, GLenum colorFormat = GL_RGBA8,
                GLenum depthFormat = GL_DEPTH24_STENCIL8) {
  releaseTarget(fbo, color, depth);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, colorFormat, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                            depthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                            GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The colour and depth formats of the bound target, as a renderbuffer of ours
// would need them for a plain copy either way; false when none can (several
// samples a pixel, sRGB, floating or unusual depths).
bool copyableFormats(unsigned framebuffer, GLenum& colorFormat, GLenum& depthFormat) {
  GLint samples = 0, r = 0, g = 0, b = 0, a = 0, d = 0, st = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  if (samples > 0) return false;
  GLint encoding = GL_LINEAR;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, framebuffer ? GL_COLOR_ATTACHMENT0 : GL_BACK,
                                        GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
  if (encoding != GL_LINEAR) return false;
  glGetIntegerv(GL_RED_BITS, &r);
  glGetIntegerv(GL_GREEN_BITS, &g);
  glGetIntegerv(GL_BLUE_BITS, &b);
  glGetIntegerv(GL_ALPHA_BITS, &a);
  glGetIntegerv(GL_DEPTH_BITS, &d);
  glGetIntegerv(GL_STENCIL_BITS, &st);
  if (r != 8 || g != 8 || b != 8 || (a != 8 && a != 0)) return false;
  colorFormat = a == 8 ? GL_RGBA8 : GL_RGB8;
  if (d == 24 && st == 8) depthFormat = GL_DEPTH24_STENCIL8;
  else if (d == 24 && st == 0) depthFormat = GL_DEPTH_COMPONENT24;
  else if (d == 16 && st == 0) depthFormat = GL_DEPTH_COMPONENT16;
  else return false;
  return true;
}

struct MeshProgram {
  GLuint id = 0;
  GLint viewProj, view, time, color, secondary, lightDir, lightColor, ambient, fogColor, fogDensity,
      fogStart, hasTex, tex, shadowMatrix, shadowOffset, shadowTexel, shadowMap, emission, top, rain;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, cbo = 0, tbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  GLsizei vertexCount = 0;
  bool hasColor = false, hasUV = false;
  uint64_t lastUsed = 0;
};

// A mesh's vertices with exact repeats folded into one: the same triangles,
// each vertex shaded once instead of once for every triangle that has it.
// Triangles that point past the vertices would read out of bounds on the GPU
// and are left out.
struct Welded {
  std::vector<float> positionsNormals;  // three and three floats a vertex
  std::vector<vec4> colors;  // empty when the mesh has none
  std::vector<vec2> uvs;     // likewise
  std::vector<uint32_t> indices;
  size_t count = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

struct Batch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::vector<float> instances;  // a world matrix each
  std::vector<MeshRenderer*> owners;  // whose matrix each one is (none for a bake's)
  GpuMesh* gpu = nullptr;
  size_t offset = 0;  // floats into the frame's instance buffer
  GLsizei drawn = 0;  // instances in view
  bool mirrored = false;  // placed through a reflection: its outsides wind the other way
  uint64_t lastUsed = 0;
};

struct PairKey {
  uint64_t mesh, material;
  bool mirrored;
  bool operator==(const PairKey&) const = default;
};
struct PairHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<uint64_t>()((k.mesh * 0x9E3779B97F4A7C15ull ^ k.material) * 2 + (k.mirrored ? 1 : 0));
  }
};

struct UiCommand {
  GLuint texture;
  int mode;
  GLint first;
  GLsizei count;
};

struct View {
  mat4 view{1.0f}, proj{1.0f};
  vec3 lightDir{0.3f, 0.8f, -0.5f};
  vec3 lightColor{1.0f};
  vec3 ambient{0.45f, 0.5f, 0.55f};
  vec3 fogColor{0.7f};
  float fogDensity = 0, fogStart = 0;
  float time = 0;
  float glow = 0;  // the scene's window glow
  float rain = 0;  // how hard it rains: drops ring on the sea
  bool shadows = false;
  mat4 shadowMatrix{1.0f};
  float shadowOffset = 0, shadowTexel = 0;  // world units; map units
};

Welded weld(const Mesh& m) {
  Welded w;
  const size_t n = m.positions.size();
  const bool hasColor = m.colors.size() == n && n > 0, hasUV = m.uvs.size() == n && n > 0;
  struct Key {
    float f[12];
    bool operator==(const Key& o) const { return std::memcmp(f, o.f, sizeof f) == 0; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = 1469598103934665603ull;
      for (float x : k.f) {
        uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        h = (h ^ b) * 1099511628211ull;
      }
      return static_cast<size_t>(h);
    }
  };
  std::unordered_map<Key, uint32_t, KeyHash> seen;
  std::vector<uint32_t> remap(n, ~0u);
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    if (m.indices[i] >= n || m.indices[i + 1] >= n || m.indices[i + 2] >= n) continue;
    for (size_t k = i; k < i + 3; ++k) {
      const uint32_t v = m.indices[k];
      if (remap[v] == ~0u) {
        Key key{};
        const vec3 nn = v < m.normals.size() ? m.normals[v] : vec3(0, 1, 0);
        const vec4 c = hasColor ? m.colors[v] : vec4(1.0f);
        const vec2 uv = hasUV ? m.uvs[v] : vec2(0.0f);
        std::memcpy(&key.f[0], &m.positions[v], sizeof(vec3));
        std::memcpy(&key.f[3], &nn, sizeof(vec3));
        std::memcpy(&key.f[6], &c, sizeof(vec4));
        std::memcpy(&key.f[10], &uv, sizeof(vec2));
        auto [it, fresh] = seen.try_emplace(key, static_cast<uint32_t>(w.count));
        if (fresh) {
          w.positionsNormals.insert(w.positionsNormals.end(), key.f, key.f + 6);
          ++w.count;
          if (hasColor) w.colors.push_back(c);
          if (hasUV) w.uvs.push_back(uv);
        }
        remap[v] = it->second;
      }
      w.indices.push_back(remap[v]);
    }
  }
  return w;
}

}  // namespace

struct Renderer::Impl : RenderListener {
  // Without and with the shadow map's lookup.
  MeshProgram mesh[2][kMeshKinds + 1];
  bool shadowLinkFailed = false;
  GLuint skyProgram = 0;
  GLint skyTop = -1, skyHorizon = -1;
  GLuint uiProgram = 0;
  GLint uiScreen = -1, uiMode = -1, uiTex = -1;
  GLuint emptyVao = 0, uiVao = 0, uiVbo = 0, instanceVbo = 0;
  GLuint atlasTex = 0;
  uint64_t atlasVersion = 0;
  FontSet fonts;
  ShadowMap shadowMap;
  bool shadowReady = false;
  // What the map was last drawn for.
  bool shadowStale = true;
  mat4 shadowViewProj{0.0f};
  vec3 shadowLight{0.0f};
  const Engine* shadowEngine = nullptr;
  std::vector<ShadowCaster> casters;  // gathered when the map went stale
  std::vector<const Mesh*> casterMeshes;  // the shape each one casts with
  float casterTop = 1.0f;
  bool shadowCast = false;  // the map holds some caster

  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  // The scene's batches, kept in step with it as renderers change (see sync),
  // in the order they were made.
  std::unordered_map<PairKey, Batch, PairHash> batches;
  std::vector<Batch*> order;
  Engine* attached = nullptr;   // the engine whose scene the batches hold
  bool sceneChanged = true;     // since the instances in view were last gathered
  mat4 gatheredViewProj{0.0f};  // the view they were gathered for
  // A sprite bake's own batches, made from a walk of its model.
  std::unordered_map<PairKey, Batch, PairHash> bakeBatches;
  std::vector<Batch*> opaque, transparent;
  std::vector<float> instanceData;
  std::vector<float> uploaded;  // what the instance buffer holds now
  std::vector<float> uiVerts;
  std::vector<UiCommand> uiCommands;
  uint64_t frame = 0;

  // What each component type is to the renderer, learned once per type: a
  // frame looks at every component of the town, and most are none of these.
  enum : uint8_t { kRenderer = 1, kCanvas = 2, kRect = 4, kLight = 8, kCamera = 16, kImage = 32, kText = 64 };
  std::unordered_map<const std::type_info*, uint8_t> kinds;
  // Found while collecting the scene.
  std::vector<std::pair<int, GameObject*>> canvasRoots;
  const Light* light = nullptr;
  const GameObject* lightObject = nullptr;
  Camera* firstCamera = nullptr;
  std::vector<Sprite*> pendingBakes;

  struct CachedText {
    std::string text, shorter;
    float px = 0, floorPx = 0;
    vec4 box{0.0f};
    TextAlign align = TextAlign::Center;
    uint64_t atlasEpoch = 0;
    std::vector<GlyphQuad> quads;
    int missing = 0;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<const UIText*, CachedText> texts;

  // The scene at a reduced render scale, and the sprite bake target.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneW = 0, sceneH = 0;
  GLuint spriteFbo = 0, spriteColor = 0, spriteDepth = 0;
  // Palette images drawn from models: each stays the texture it was drawn
  // into, shown as it is (no read back: that stalls a phone's GPU). By the
  // id of the sprite's texture; a renderer made anew draws them again.
  std::unordered_map<uint64_t, GLuint> drawnIcons;

  // The resting town's picture: the clear, the sky and every opaque piece but
  // the sea, colour and depth, as the last frame at rest drew them. A frame
  // whose every input to those pixels is as it was (`pictureKey`) copies it
  // back and draws only the sea, the see-through pieces and the interface.
  enum class Picture { Draw, Store, Restore };
  bool pictureOn = true;
  GLuint pictureFbo = 0, pictureColor = 0, pictureDepth = 0;
  // What the picture's target was made for: the frame's target, its size and formats.
  struct PictureShape {
    GLuint target = 0;
    int w = 0, h = 0;
    GLenum color = 0, depth = 0;
    bool operator==(const PictureShape&) const = default;
  } pictureShape;
  bool pictureHeld = false;
  // The formats are guessed from bit counts: a driver may back the target
  // otherwise (24-bit depth as depth and stencil), and then the copies fail.
  // The first copy each way of each target, size and format is checked.
  bool storeChecked = false, restoreChecked = false;
  GLuint frameTarget = 0;  // where this frame's scene draws
  std::vector<unsigned char> key, lastKey, pictureKey;
  // Bumped by each change that the key cannot see by value: a renderer of the
  // town placed or taken out, the shadow map redrawn, a texture or mesh sent
  // to the GPU. Gathering the instances again (after a palette image's bake,
  // or for the sea) leaves the town's the same: the view and the counts in
  // view are in the key.
  uint64_t epoch = 0;
  std::vector<Batch*> land, water;

  // This frame's camera and what it sees, from prepareScene.
  Camera* sceneCam = nullptr;
  View sceneView;
  Color sceneBg{};
  bool seaCovers = false;  // the sea hides the sky everywhere
  // The last frame drawn (see holdFrame): its key and its game time.
  bool holding = false;
  bool heldValid = false;
  std::vector<unsigned char> heldKey;
  double heldAt = 0;

  ~Impl() override {
    if (attached) attached->setRenderListener(nullptr);
    for (auto& [id, m] : meshes) release(m);
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    for (auto& [id, t] : drawnIcons) glDeleteTextures(1, &t);
    for (auto& set : mesh)
      for (auto& p : set)
        if (p.id) glDeleteProgram(p.id);
    if (skyProgram) glDeleteProgram(skyProgram);
    if (uiProgram) glDeleteProgram(uiProgram);
    GLuint vaos[] = {emptyVao, uiVao};
    glDeleteVertexArrays(2, vaos);
    GLuint bufs[] = {uiVbo, instanceVbo};
    glDeleteBuffers(2, bufs);
    if (atlasTex) glDeleteTextures(1, &atlasTex);
    releaseTarget(sceneFbo, sceneColor, sceneDepth);
    releaseTarget(spriteFbo, spriteColor, spriteDepth);
    releaseTarget(pictureFbo, pictureColor, pictureDepth);
  }

  static void release(const GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    GLuint b[] = {m.vbo, m.cbo, m.tbo, m.ibo};
    glDeleteBuffers(4, b);
  }

  // The mesh program of kind `k`, with or without the shadow map's lookup.
  bool linkMesh(int k, bool shadows, std::string* error) {
    auto& p = mesh[shadows ? 1 : 0][k];
    std::string defines = k == kLitTop ? "#define KIND 0\n#define TOP 1\n" : "#define KIND " + std::to_string(k) + "\n";
    const bool sea = k == 2 || k == 3;
    if (k == 3) defines += "#define SIMPLE 1\n";
    if (shadows) defines += "#define SHADOWS 1\n";
    const std::string fragment =
        std::string(shaders::kKeyLight) + (sea ? shaders::kWaterFragment : shaders::kMeshFragment);
    p.id = link(sea ? shaders::kWaterVertex : shaders::kMeshVertex, fragment.c_str(), defines, error);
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
  const MeshProgram& meshProgram(int k, bool shadows) {
    if (shadows && !mesh[1][k].id && !shadowLinkFailed) {
      std::string why;
      if (!linkMesh(k, true, &why)) {
        shadowLinkFailed = true;
        std::fprintf(stderr, "Quayholm: no shadows: %s\n", why.c_str());
      }
    }
    return shadows && mesh[1][k].id ? mesh[1][k] : mesh[0][k];
  }

  bool init(std::string* error) {
    for (int k = 0; k <= kMeshKinds; ++k)
      if (!linkMesh(k, false, error)) return false;
    // A GL without depth textures draws the town without shadows.
    if (GLuint depth = link(shaders::kDepthVertex, shaders::kDepthFragment, "", error)) {
      std::string why;
      shadowReady = shadowMap.init(depth, &why);
    }
    glGetError();
    if (error) error->clear();
    skyProgram = link(shaders::kSkyVertex, shaders::kSkyFragment, "", error);
    if (!skyProgram) return false;
    skyTop = glGetUniformLocation(skyProgram, "uTop");
    skyHorizon = glGetUniformLocation(skyProgram, "uHorizon");
    uiProgram = link(shaders::kUiVertex, shaders::kUiFragment, "", error);
    if (!uiProgram) return false;
    uiScreen = glGetUniformLocation(uiProgram, "uScreen");
    uiMode = glGetUniformLocation(uiProgram, "uMode");
    uiTex = glGetUniformLocation(uiProgram, "uTex");

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &atlasTex);
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontSet::kAtlasSize, FontSet::kAtlasSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, nullptr);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
      if (error) *error = "OpenGL ES error " + std::to_string(err) + " while setting up the renderer";
      return false;
    }
    return true;
  }

  GpuMesh& gpuMesh(const Mesh& m) {
    auto [it, fresh] = meshes.try_emplace(m.id);
    GpuMesh& g = it->second;
    g.lastUsed = frame;
    if (!fresh) return g;
    ++epoch;
    const Welded w = weld(m);
    const size_t n = w.count;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(w.positionsNormals.size() * sizeof(float)),
                 w.positionsNormals.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    g.hasColor = !w.colors.empty();
    if (g.hasColor) {
      glGenBuffers(1, &g.cbo);
      glBindBuffer(GL_ARRAY_BUFFER, g.cbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(vec4)), w.colors.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    g.hasUV = !w.uvs.empty();
    if (g.hasUV) {
      glGenBuffers(1, &g.tbo);
      glBindBuffer(GL_ARRAY_BUFFER, g.tbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(vec2)), w.uvs.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    const std::vector<uint32_t>& idx = w.indices;
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(idx.size());
    g.vertexCount = static_cast<GLsizei>(n);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (int i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(static_cast<GLuint>(4 + i));
      glVertexAttribDivisor(static_cast<GLuint>(4 + i), 1);
    }
    glBindVertexArray(0);
    return g;
  }

  GLuint gpuTexture(const Texture& t) {
    if (auto icon = drawnIcons.find(t.id); icon != drawnIcons.end()) return icon->second;
    auto [it, fresh] = textures.try_emplace(t.id);
    GpuTexture& g = it->second;
    g.lastUsed = frame;
    bool valid = t.width > 0 && t.height > 0 &&
                 t.rgba.size() >= static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
    if (fresh) {
      glGenTextures(1, &g.id);
      glBindTexture(GL_TEXTURE_2D, g.id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      g.version = t.version + 1;  // forces the first upload
    }
    if (g.version != t.version) {
      ++epoch;
      glBindTexture(GL_TEXTURE_2D, g.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (valid)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
      else {
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
      }
      g.version = t.version;
    }
    return g.id;
  }

  // A small direct-mapped cache in front of the map: a town has few component types.
  std::array<std::pair<const std::type_info*, uint8_t>, 64> kindCache{};

  uint8_t kindOf(const Component& c) {
    const std::type_info* t = &typeid(c);
    auto& slot = kindCache[(reinterpret_cast<uintptr_t>(t) >> 4) & 63];
    if (slot.first == t) return slot.second;
    auto it = kinds.find(t);
    if (it != kinds.end()) {
      slot = {t, it->second};
      return it->second;
    }
    uint8_t k = 0;
    if (dynamic_cast<const MeshRenderer*>(&c)) k |= kRenderer;
    if (dynamic_cast<const Canvas*>(&c)) k |= kCanvas;
    if (dynamic_cast<const UIRect*>(&c)) k |= kRect;
    if (dynamic_cast<const Light*>(&c)) k |= kLight;
    if (dynamic_cast<const Camera*>(&c)) k |= kCamera;
    if (dynamic_cast<const UIImage*>(&c)) k |= kImage;
    if (dynamic_cast<const UIText*>(&c)) k |= kText;
    kinds.emplace(t, k);
    slot = {t, k};
    return k;
  }
  // Translation * rotation * scale, built directly.
  static mat4 localMatrix(const GameObject& o) {
    glm::mat3 r = glm::mat3_cast(o.localRotation());
    const vec3 sc = o.localScale();
    const vec3 p = o.localPosition();
    return mat4(vec4(r[0] * sc.x, 0.0f), vec4(r[1] * sc.y, 0.0f), vec4(r[2] * sc.z, 0.0f), vec4(p, 1.0f));
  }

  uint8_t kindsOf(const GameObject& o) {
    uint8_t k = 0;
    for (auto& c : o.components()) k |= kindOf(*c);
    return k;
  }
  template <class T>
  T* first(const GameObject& o, uint8_t kind) {
    for (auto& c : o.components())
      if (kindOf(*c) & kind) return static_cast<T*>(c.get());
    return nullptr;
  }

  // Translation, rotation and scale of `o` in the world, multiplied from the
  // root down as a walk of the scene would.
  mat4 worldOf(const GameObject& o) {
    const GameObject* chain[64];
    int n = 0;
    for (const GameObject* p = &o; p && n < 64; p = p->parent()) chain[n++] = p;
    mat4 m(1.0f);
    for (int i = n - 1; i >= 0; --i)
      m = (kindsOf(*chain[i]) & kRect) ? chain[i]->localToWorld() : m * localMatrix(*chain[i]);
    return m;
  }

  // Shown all the way up, and not part of an interface (canvases draw their own).
  bool inScene(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
      if (!p->activeSelf() || (kindsOf(*p) & kCanvas)) return false;
    return true;
  }

  static void dropInstance(Batch& b, size_t i) {
    const size_t last = b.owners.size() - 1;
    if (i != last) {
      std::memcpy(&b.instances[i * kInstanceFloats], &b.instances[last * kInstanceFloats], kInstanceFloats * sizeof(float));
      b.owners[i] = b.owners[last];
      if (b.owners[i]) b.owners[i]->slot.instance = i;
    }
    b.owners.pop_back();
    b.instances.resize(last * kInstanceFloats);
  }

  static bool isWater(const Batch* b) {
    return b->material->shader == ShaderKind::Water || b->material->shader == ShaderKind::WaterSimple;
  }

  // The sea's pieces are drawn every frame: their moves (a small device's
  // drifting water) leave the resting town's picture as it is.
  void unplace(MeshRenderer& r) {
    if (!r.slot.batch) return;
    Batch& b = *static_cast<Batch*>(r.slot.batch);
    if (!isWater(&b)) ++epoch;
    dropInstance(b, r.slot.instance);
    r.slot.batch = nullptr;
    sceneChanged = shadowStale = true;
  }

  Batch& batchFor(std::unordered_map<PairKey, Batch, PairHash>& map, const Mesh* mesh, const Material* material,
                  bool mirrored, std::vector<Batch*>* made) {
    auto [it, fresh] = map.try_emplace(PairKey{mesh->id, material->id, mirrored});
    Batch& b = it->second;
    if (fresh) {
      b.mesh = mesh;
      b.material = material;
      b.mirrored = mirrored;
      b.lastUsed = frame;
      if (made) made->push_back(&b);
    }
    return b;
  }

  // Puts a renderer where it now belongs: in the batch of its mesh, material
  // and winding with its world matrix, or in none when it is not seen.
  void place(MeshRenderer& r) {
    GameObject& o = r.gameObject();
    const bool seen = r.enabled && !r.covered() && r.mesh && r.material && !r.mesh->indices.empty() && inScene(o);
    mat4 m(1.0f);
    float det = 0.0f;
    if (seen) {
      m = worldOf(o);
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
    std::memcpy(&b.instances[r.slot.instance * kInstanceFloats], glm::value_ptr(m), kInstanceFloats * sizeof(float));
    sceneChanged = shadowStale = true;
    if (!isWater(&b)) ++epoch;
  }

  void forgetScene() {
    batches.clear();
    order.clear();
    sceneChanged = shadowStale = true;
    ++epoch;
  }

  void rendererGone(MeshRenderer& r) override { unplace(r); }
  void detached() override {
    attached = nullptr;
    forgetScene();
  }

  // Brings the batches up to date with what changed in the scene since the
  // last frame; an engine seen for the first time is taken in whole.
  void sync(Engine& e) {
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

  // Where an object stands in a depth-first walk of the scene.
  static std::vector<size_t> treePath(const std::vector<GameObject*>& roots, const GameObject& o) {
    std::vector<size_t> path;
    for (const GameObject* p = &o; p; p = p->parent()) {
      const auto& sib = p->parent() ? p->parent()->children() : roots;
      path.push_back(static_cast<size_t>(std::find(sib.begin(), sib.end(), p) - sib.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
  }
  template <class T>
  static void inTreeOrder(const Engine& e, std::vector<T*>& v) {
    if (v.size() < 2) return;
    const auto roots = e.roots();
    std::vector<std::pair<std::vector<size_t>, T*>> keyed;
    for (T* c : v) keyed.emplace_back(treePath(roots, c->gameObject()), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < v.size(); ++i) v[i] = keyed[i].second;
  }

  // The key light, a camera and the interface's canvases, as a walk of the
  // scene would meet them.
  void findLightsAndCanvases(Engine& e) {
    auto lights = e.lights();
    std::erase_if(lights, [&](Light* l) { return !l->enabled || !inScene(l->gameObject()); });
    inTreeOrder(e, lights);
    if (!lights.empty()) {
      light = lights.front();
      lightObject = &light->gameObject();
    }
    auto cameras = e.cameras();
    std::erase_if(cameras, [&](Camera* c) { return !inScene(c->gameObject()); });
    inTreeOrder(e, cameras);
    if (!cameras.empty()) firstCamera = cameras.front();
    auto canvases = e.canvases();
    std::erase_if(canvases, [&](Canvas* c) {
      const GameObject& o = c->gameObject();
      return !o.activeSelf() || first<Canvas>(o, kCanvas) != c || (o.parent() && !inScene(*o.parent()));
    });
    inTreeOrder(e, canvases);
    for (Canvas* c : canvases) canvasRoots.emplace_back(c->sortOrder, &c->gameObject());
  }

  // A sprite's model, walked into the bake's own batches.
  void collectBake(GameObject& o, const mat4& parent, bool root) {
    if (!o.activeSelf() && !root) return;
    const uint8_t k = kindsOf(o);
    if (k & kCanvas) return;
    mat4 m = (k & kRect) ? o.localToWorld() : parent * localMatrix(o);
    if (k & kRenderer)
      for (auto& c : o.components()) {
        if (!(kindOf(*c) & kRenderer)) continue;
        auto* r = static_cast<MeshRenderer*>(c.get());
        if (!r->enabled || !r->mesh || !r->material || r->mesh->indices.empty()) continue;
        float det = glm::determinant(glm::mat3(m));
        if (std::abs(det) < 1e-12f) continue;
        Batch& b = batchFor(bakeBatches, r->mesh.get(), r->material.get(), det < 0.0f, nullptr);
        if (b.instances.empty()) (b.material->color.a < 0.999f ? transparent : opaque).push_back(&b);
        const float* mp = glm::value_ptr(m);
        b.instances.insert(b.instances.end(), mp, mp + 16);
      }
    for (auto* ch : o.children()) collectBake(*ch, m, false);
  }

  // With `cull`, faces turned away from the camera are dropped before the GL
  // bins them: models are closed or backed, so those faces are never seen.
  void drawBatches(const std::vector<Batch*>& list, const View& v, FrameStats& stats, bool cull) {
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
        glBindTexture(GL_TEXTURE_2D, gpuTexture(*mat.texture));
      }
      GpuMesh& g = *b->gpu;
      glBindVertexArray(g.vao);
      if (!g.hasColor) glVertexAttrib4f(2, 1, 1, 1, 1);
      if (!g.hasUV) glVertexAttrib2f(3, 0, 0);
      glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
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
  void submit(const View& v, FrameStats& stats, bool scene, Picture picture = Picture::Draw) {
    const mat4 viewProj = v.proj * v.view;
    const bool gather = !scene || sceneChanged || viewProj != gatheredViewProj;
    // A bake's instances take the buffer: the scene's are gathered anew after one.
    sceneChanged = !scene;
    gatheredViewProj = viewProj;
    if (!gather)
      for (auto* list : {&opaque, &transparent})
        for (Batch* b : *list) b->gpu = &gpuMesh(*b->mesh);
    else {
    const glm::mat4 rows = glm::transpose(viewProj);
    // The six sides of the view volume, facing inwards.
    const vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                            rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    instanceData.clear();
    for (auto* list : {&opaque, &transparent})
      for (Batch* b : *list) {
        b->gpu = &gpuMesh(*b->mesh);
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
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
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
    glBindTexture(GL_TEXTURE_2D, v.shadows ? shadowMap.texture() : 0);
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
    if (picture != Picture::Restore) drawBatches(land, v, stats, true);
    if (picture == Picture::Store &&
        !checkedCopy(frameTarget, pictureFbo, pictureShape.w, pictureShape.h, storeChecked))
      dropPicture();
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

  void drawSky(const Engine& e, FrameStats& stats) {
    const auto& sky = e.renderSettings.skybox;
    if (!sky || sky->shader != ShaderKind::Sky) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram);
    glUniform4f(skyTop, sky->color.r, sky->color.g, sky->color.b, 1);
    glUniform4f(skyHorizon, sky->secondary.r, sky->secondary.g, sky->secondary.b, 1);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
  }

  // Whether one flat sheet of sea lies under every corner of the view, between
  // its near and far planes: the sky behind it is then never seen. The view's
  // corners meet the sheet's plane in a four-sided figure, inside the sheet
  // when its corners are.
  bool seaCoversView(const View& v) const {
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

  // The scene's camera flipped onto GL's right-handed view space.
  static mat4 viewOf(vec3 position, quat rotation) {
    mat4 world = glm::translate(mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(mat4(1.0f), vec3(1, 1, -1)) * glm::inverse(world);
  }

  void lightOf(Engine& e, View& v) {
    const auto& rs = e.renderSettings;
    v.ambient = vec3(rs.ambient.r, rs.ambient.g, rs.ambient.b);
    v.fogColor = vec3(rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
    v.fogDensity = rs.fog ? rs.fogDensity : 0.0f;
    v.fogStart = rs.fogStart;
    v.time = static_cast<float>(e.time());
    v.glow = std::clamp(rs.windowGlow, 0.0f, 1.0f);
    v.rain = std::clamp(rs.rain, 0.0f, 1.0f);
    if (light) {
      v.lightDir = -glm::normalize(lightObject->forward());
      v.lightColor = vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
      return;
    }
    v.lightDir = glm::normalize(vec3(0.3f, 0.8f, -0.5f));
    v.lightColor = vec3(1.0f);
  }

  template <class T>
  void put(const T& x) {
    const auto* p = reinterpret_cast<const unsigned char*>(&x);
    key.insert(key.end(), p, p + sizeof x);
  }

  // Colour and depth from one target to another of the same size and formats.
  void copyPicture(GLuint from, GLuint to, int w, int h) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glDepthMask(GL_TRUE);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
  }

  // A copy that the GL refused leaves its target as it was: told the first
  // time only, so a frame at rest never waits on the GL's errors.
  bool checkedCopy(GLuint from, GLuint to, int w, int h, bool& checked) {
    if (checked) {
      copyPicture(from, to, w, h);
      return true;
    }
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    copyPicture(from, to, w, h);
    checked = true;
    return glGetError() == GL_NO_ERROR;
  }

  // No picture for this target, size and format: every frame draws whole
  // until one of them changes.
  void dropPicture() {
    releaseTarget(pictureFbo, pictureColor, pictureDepth);
    pictureHeld = false;
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
  }

  // What a frame's clear, sky, light and opaque pieces but the sea are drawn
  // from, into `key`.
  void putSceneKey(const Engine& e, const View& v, Color bg) {
    put(&e);
    put(epoch);
    put(bg);
    const auto& sky = e.renderSettings.skybox;
    const Material* skyMat = sky ? &*sky : nullptr;
    put(skyMat);
    if (skyMat) {
      put(skyMat->shader);
      put(skyMat->color);
      put(skyMat->secondary);
    }
    put(v.view);
    put(v.proj);
    put(v.lightDir);
    put(v.lightColor);
    put(v.ambient);
    put(v.fogColor);
    put(v.fogDensity);
    put(v.fogStart);
    put(v.glow);
    put(v.rain);
    put(v.shadows);
    put(v.shadowMatrix);
    put(v.shadowOffset);
    put(v.shadowTexel);
    put(seaCovers);
    for (const Batch* b : opaque) {
      if (isWater(b)) continue;
      putBatch(*b);
      put(b->drawn);
      put(b->offset);
    }
  }

  // A batch's mesh and material, by value where they can change in place.
  void putBatch(const Batch& bt) {
    const Batch* b = &bt;
    const Material& m = *b->material;
    const Texture* tex = m.texture ? &*m.texture : nullptr;
    put(b);
    put(b->mesh);
    put(b->mesh->id);
    put(b->mesh->topShade.has_value());
    if (b->mesh->topShade) {
      put(b->mesh->topShade->deepest);
      put(b->mesh->topShade->reach);
      put(b->mesh->topShade->tint);
    }
    put(b->material);
    put(m.shader);
    put(m.color);
    put(m.secondary);
    put(m.emission);
    put(tex);
    if (tex) {
      // A new texture may take the address of one let go.
      put(tex->id);
      put(tex->version);
      put(tex->width);
      put(tex->height);
    }
    put(b->mirrored);
  }

  // Whether this frame's town comes from the picture, is drawn and kept as
  // the picture, or is only drawn. Everything that feeds the pixels of the
  // clear, the sky and the opaque pieces but the sea is in the key; the picture
  // is kept from the second frame in a row with the same key, so a moving
  // camera never pays for the copy. With no piece in view there is nothing to
  // keep: the sky alone costs less than copying its picture back.
  Picture pictureFor(const Engine& e, int w, int h, const View& v, Color bg) {
    if (!pictureOn) return Picture::Draw;
    if (std::none_of(opaque.begin(), opaque.end(), [](const Batch* b) { return b->drawn > 0 && !isWater(b); }))
      return Picture::Draw;
    GLenum colorFormat = 0, depthFormat = 0;
    if (!copyableFormats(frameTarget, colorFormat, depthFormat)) return Picture::Draw;
    key.clear();
    put(w);
    put(h);
    put(colorFormat);
    put(depthFormat);
    putSceneKey(e, v, bg);
    Picture p = Picture::Draw;
    if (pictureHeld && key == pictureKey) {
      p = Picture::Restore;
    } else if (key == lastKey) {
      if (const PictureShape shape{frameTarget, w, h, colorFormat, depthFormat}; shape != pictureShape) {
        // Tried once for each size and format: a GL that cannot make it draws every frame.
        pictureHeld = false;
        pictureShape = shape;
        storeChecked = restoreChecked = false;
        if (!makeTarget(w, h, pictureFbo, pictureColor, pictureDepth, colorFormat, depthFormat))
          releaseTarget(pictureFbo, pictureColor, pictureDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
      }
      if (pictureFbo) {
        p = Picture::Store;
        pictureKey = key;
        pictureHeld = true;
      }
    }
    std::swap(lastKey, key);
    return p;
  }

  // The frame's scene brought up to date, its camera's view and light worked
  // out and the shadow map drawn when it must be: everything before its pixels.
  void prepareScene(Engine& e, GLuint target, float aspect, FrameStats& stats) {
    frameTarget = target;
    canvasRoots.clear();
    light = nullptr;
    lightObject = nullptr;
    firstCamera = nullptr;
    auto t0 = std::chrono::steady_clock::now();
    sync(e);
    // Any change of a piece, even in a frame drawn without shadows, spoils the
    // map (a palette image's bake does not).
    if (&e != shadowEngine) shadowStale = true;
    shadowEngine = &e;
    findLightsAndCanvases(e);
    for (Batch* b : order)
      if (!b->owners.empty()) {
        b->lastUsed = frame;
        (b->material->color.a < 0.999f ? transparent : opaque).push_back(b);
      }
    stats.collectMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    sceneCam = e.mainCamera() ? e.mainCamera() : firstCamera;
    sceneView = View{};
    if (sceneCam) {
      lightOf(e, sceneView);
      // The camera's own matrices: what is drawn is where a tap picks.
      sceneView.view = sceneCam->viewMatrix();
      sceneView.proj = sceneCam->projectionMatrix(aspect);
      // Before the town's target is cleared, so a tiled GPU need not keep it.
      if (shadowsFor(e)) drawShadows(sceneView, stats);
    }
    sceneBg = sceneCam ? sceneCam->background : Color{0.55f, 0.75f, 0.9f, 1};
    seaCovers = sceneCam && seaCoversView(sceneView);
  }

  void drawScene(Engine& e, GLuint target, int w, int h, FrameStats& stats) {
    const View& v = sceneView;
    Camera* cam = sceneCam;
    const Color bg = sceneBg;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);
    Picture picture = cam ? pictureFor(e, w, h, v, bg) : Picture::Draw;
    if (picture == Picture::Restore) {
      if (checkedCopy(pictureFbo, target, w, h, restoreChecked)) {
        stats.fromPicture = true;
      } else {
        dropPicture();
        picture = Picture::Draw;
      }
    }
    if (picture != Picture::Restore) {
      glDepthMask(GL_TRUE);
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (!seaCovers) drawSky(e, stats);
    }
    if (!cam) {
      opaque.clear();
      transparent.clear();
      return;
    }
    submit(v, stats, true, picture);
  }

  // Whether this frame would show what the last one drawn into the same
  // target shows, but for the sea's waves, less than a step of the sea after
  // it: then it is not drawn at all and the target keeps the last frame. The
  // sea steps 15 times a second where the game's frames come 30 times.
  static constexpr double kSeaStep = 1.0 / 15.0;
  bool holdFrame(Engine& e, unsigned framebuffer, int w, int h, int sw, int sh) {
    const bool valid = heldValid;
    key.clear();
    put(framebuffer);
    put(w);
    put(h);
    put(sw);
    put(sh);
    put(sceneCam);
    if (sceneCam) putSceneKey(e, sceneView, sceneBg);
    // The sea's own pieces as they are drawn, though not where: a drifting
    // sheet is the sea moving. See-through pieces wherever they are.
    for (const auto* list : {&opaque, &transparent})
      for (const Batch* b : *list) {
        if (list == &opaque && !isWater(b)) continue;
        putBatch(*b);
        if (isWater(b)) {
          put(b->instances.size());
        } else {
          put(b->instances.size());
          key.insert(key.end(), reinterpret_cast<const unsigned char*>(b->instances.data()),
                     reinterpret_cast<const unsigned char*>(b->instances.data() + b->instances.size()));
        }
      }
    // The interface as it would be drawn. Palette images still to bake and a
    // font still to read draw the frame.
    std::stable_sort(canvasRoots.begin(), canvasRoots.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    FrameStats ui;
    heldValid = false;
    if (lateFontForLocale(e)) return false;
    collectUi(e, w, h, ui);
    if (!pendingBakes.empty() || ui.glyphsMissing > 0) return false;
    key.insert(key.end(), reinterpret_cast<const unsigned char*>(uiVerts.data()),
               reinterpret_cast<const unsigned char*>(uiVerts.data() + uiVerts.size()));
    for (const UiCommand& c : uiCommands) put(c);
    put(fonts.atlasVersion());
    // Last: collecting may have sent a texture to the GPU.
    put(epoch);
    const double now = e.time();
    if (valid && key == heldKey && now >= heldAt && now - heldAt < kSeaStep - 0.25 / 30.0) {
      heldValid = true;
      return true;
    }
    std::swap(key, heldKey);
    heldValid = true;
    heldAt = now;
    return false;
  }

  bool shadowsFor(const Engine& e) const {
    return shadowReady && e.renderSettings.shadows && e.renderScale >= 0.999f;
  }

  // The shadow pass: every opaque piece but the sea, depth only, from the key
  // light; the town's target is bound again after it.
  void drawShadows(View& v, FrameStats& stats) {
    auto t0 = std::chrono::steady_clock::now();
    stats.shadows = true;
    v.shadows = true;
    // A town at rest under a still camera and sun keeps the map it has; a
    // moving camera keeps it too while the view stays inside the map's margin.
    const mat4 viewProj = v.proj * v.view;
    if (shadowStale || viewProj != shadowViewProj || v.lightDir != shadowLight) {
      if (shadowStale) gatherCasters();
      if (shadowMap.fit(viewProj, v.lightDir, -0.8f, casterTop, shadowStale)) drawShadowMap(stats);
      shadowStale = false;
      shadowViewProj = viewProj;
      shadowLight = v.lightDir;
    }
    // A map with nothing in it lights everything: the lit shaders skip it.
    v.shadows = shadowCast;
    v.shadowMatrix = shadowMap.worldToMap();
    v.shadowOffset = 1.5f * shadowMap.texelWorld();
    v.shadowTexel = 0.6f / static_cast<float>(ShadowMap::kSize);
    stats.shadowMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }

  // What casts, and how high the town reaches: from the sea's troughs to the
  // highest roof it has now. Kept until a piece changes. Batches that cast with
  // the same shape are drawn together.
  void gatherCasters() {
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

  void drawShadowMap(FrameStats& stats) {
    // Looked up now: a shape unused since it was gathered may have been let go.
    for (size_t k = 0; k < casters.size(); ++k) {
      GpuMesh& g = gpuMesh(*casterMeshes[k]);
      casters[k].vao = g.vao;
      casters[k].indexCount = g.indexCount;
    }
    ++epoch;
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    int drawn = 0;
    stats.shadowDrawCalls = shadowMap.draw(casters, &drawn, &stats.shadowTriangles);
    stats.shadowObjectsDrawn = drawn;
    shadowCast = drawn > 0;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  }

  // A palette image of a model this renderer has drawn (a renderer made after
  // the display came back draws its own).
  bool drawn(const Sprite& s) const { return s.texture && drawnIcons.contains(s.texture->id); }

  // Palette images of models: rendered once, offscreen, into a texture of their own.
  void bakeSprite(Engine& e, Sprite& s) {
    if (!spriteFbo && !makeTarget(kSpriteSize, kSpriteSize, spriteFbo, spriteColor, spriteDepth)) return;
    GameObject& root = e.instantiate(*s.model, vec3(0.0f), quat(1, 0, 0, 0));
    root.setActive(false);
    if (s.modelMaterial)
      for (auto* r : root.getComponentsInChildren<MeshRenderer>()) r->material = s.modelMaterial;
    bakeBatches.clear();
    opaque.clear();
    transparent.clear();
    collectBake(root, mat4(1.0f), true);

    // The town's daylight from the town's sun, so a block looks in the palette
    // as it will once built (the icon camera sees the faces the town camera
    // sees at the start). Fixed values rather than the scene's own: a palette
    // first opened at night still shows the day.
    View v;
    v.lightDir = lightObject ? -glm::normalize(lightObject->forward()) : glm::normalize(vec3(-0.17f, 0.77f, 0.62f));
    v.lightColor = vec3(1.0f, 0.95f, 0.86f) * 0.75f;
    v.ambient = vec3(0.42f, 0.43f, 0.47f);
    quat look = glm::quatLookAtLH(glm::normalize(vec3(0.55f, -0.6f, -1.0f)), vec3(0, 1, 0));
    v.view = viewOf(vec3(0.0f), look);
    vec3 lo(1e30f), hi(-1e30f);
    for (auto* list : {&opaque, &transparent})
      for (Batch* b : *list)
        for (size_t i = 0; i < b->instances.size(); i += kInstanceFloats) {
          mat4 m = glm::make_mat4(&b->instances[i]);
          for (int c = 0; c < 8; ++c) {
            vec3 p((c & 1) ? b->mesh->boundsMax.x : b->mesh->boundsMin.x,
                   (c & 2) ? b->mesh->boundsMax.y : b->mesh->boundsMin.y,
                   (c & 4) ? b->mesh->boundsMax.z : b->mesh->boundsMin.z);
            vec3 q = vec3(v.view * m * vec4(p, 1.0f));
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
          }
        }
    if (lo.x > hi.x) {
      lo = vec3(-1.0f);
      hi = vec3(1.0f);
    }
    vec3 c = 0.5f * (lo + hi);
    float half = 0.55f * std::max({hi.x - lo.x, hi.y - lo.y, 1e-3f});
    v.proj = glm::ortho(c.x - half, c.x + half, c.y - half, c.y + half, -hi.z - 1.0f, -lo.z + 1.0f);

    GLuint icon = 0;
    glGenTextures(1, &icon);
    glBindTexture(GL_TEXTURE_2D, icon);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSpriteSize, kSpriteSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, spriteFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, icon, 0);
    glViewport(0, 0, kSpriteSize, kSpriteSize);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FrameStats ignored;
    submit(v, ignored, false);
    bakeBatches.clear();
    ++epoch;
    // The sprite's texture holds no pixels of its own: the interface draws the
    // GL texture above in its place.
    auto tex = std::make_shared<Texture>();
    tex->name = s.name;
    tex->width = tex->height = kSpriteSize;
    tex->rgba.clear();
    drawnIcons[tex->id] = icon;
    s.texture = tex;
    root.destroy();
  }

  void quad(vec4 r, vec4 uv, Color c) {
    const float v[6][4] = {{r.x, r.y, uv.x, uv.y}, {r.z, r.y, uv.z, uv.y}, {r.z, r.w, uv.z, uv.w},
                           {r.x, r.y, uv.x, uv.y}, {r.z, r.w, uv.z, uv.w}, {r.x, r.w, uv.x, uv.w}};
    for (auto& p : v) uiVerts.insert(uiVerts.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a});
  }

  // Nine quads: the corners keep their size, the edges stretch one way, the
  // middle both. A rect smaller than its margins shrinks them evenly.
  void slicedQuads(vec4 r, const Sprite& s, vec2 pixelsPerTexel, Color c) {
    const vec2 texels(static_cast<float>(s.texture->width) * std::abs(s.uv.z - s.uv.x),
                      static_cast<float>(s.texture->height) * std::abs(s.uv.w - s.uv.y));
    vec4 m = s.border * vec4(pixelsPerTexel.x, pixelsPerTexel.y, pixelsPerTexel.x, pixelsPerTexel.y);
    const float w = r.z - r.x, h = r.w - r.y;
    if (m.x + m.z > w) m.x = m.z = w * 0.5f;
    if (m.y + m.w > h) m.y = m.w = h * 0.5f;
    const float xs[4] = {r.x, r.x + m.x, r.z - m.z, r.z};
    const float ys[4] = {r.y, r.y + m.y, r.w - m.w, r.w};
    const vec2 uvPerTexel = texels.x > 0.0f && texels.y > 0.0f
                                ? vec2((s.uv.z - s.uv.x) / texels.x, (s.uv.w - s.uv.y) / texels.y)
                                : vec2(0.0f);
    const float us[4] = {s.uv.x, s.uv.x + s.border.x * uvPerTexel.x, s.uv.z - s.border.z * uvPerTexel.x, s.uv.z};
    const float vs[4] = {s.uv.y, s.uv.y + s.border.y * uvPerTexel.y, s.uv.w - s.border.w * uvPerTexel.y, s.uv.w};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
          quad(vec4(xs[i], ys[j], xs[i + 1], ys[j + 1]), vec4(us[i], vs[j], us[i + 1], vs[j + 1]), c);
  }

  void command(GLuint tex, int mode, size_t firstVertex) {
    auto first = static_cast<GLint>(firstVertex);
    auto count = static_cast<GLsizei>(uiVerts.size() / 8 - firstVertex);
    if (count == 0) return;
    if (!uiCommands.empty() && uiCommands.back().texture == tex && uiCommands.back().mode == mode &&
        uiCommands.back().first + uiCommands.back().count == first)
      uiCommands.back().count += count;
    else
      uiCommands.push_back({tex, mode, first, count});
  }

  const CachedText& textQuads(const UIText& t, const std::string& text, const std::string& shorter, float px,
                              float floorPx, vec4 box) {
    CachedText& c = texts[&t];
    c.lastUsed = frame;
    if (c.text != text || c.shorter != shorter || c.px != px || c.floorPx != floorPx || c.box != box ||
        c.align != t.align || c.atlasEpoch != fonts.atlasEpoch() || c.quads.empty()) {
      c.text = text;
      c.shorter = shorter;
      c.px = px;
      c.floorPx = floorPx;
      c.box = box;
      c.align = t.align;
      FontSet::Fitted laid = fonts.fit(text, shorter, px, floorPx, box, t.align);
      c.quads = std::move(laid.layout.quads);
      c.missing = laid.layout.missing;
      c.atlasEpoch = fonts.atlasEpoch();
    }
    return c;
  }

  struct LateFont {
    std::string path;
    std::function<bool(std::string_view)> forLocale;
    std::function<bool()> ready;
    bool tried = false;
  };
  std::optional<LateFont> lateFont;

  bool lateFontForLocale(Engine& e) const {
    if (!lateFont || lateFont->tried || !lateFont->forLocale || !e.services().localization) return false;
    Localization& l = e.localization();
    const int i = l.selectedLocale();
    const auto& all = l.locales();
    return i >= 0 && i < static_cast<int>(all.size()) && lateFont->forLocale(all[static_cast<size_t>(i)].code);
  }

  // True when the late font was read just now: the atlas started over.
  bool readLateFont() {
    if (!lateFont || lateFont->tried) return false;
    if (lateFont->ready && !lateFont->ready()) return false;
    lateFont->tried = true;
    std::string error;
    if (fonts.add(lateFont->path, &error)) return true;
    std::fprintf(stderr, "Quayholm: %s; some labels lack characters\n", error.c_str());
    return false;
  }

  void uiElement(GameObject& o, float sx, float sy, float canvasScale, float canvasLossyY, FrameStats& stats) {
    const uint8_t k = kindsOf(o);
    if (k & kRect) {
      vec4 r = first<UIRect>(o, kRect)->screenRect();
      r = vec4(r.x * sx, r.y * sy, r.z * sx, r.w * sy);
      bool visible = r.z - r.x > 0.0f && r.w - r.y > 0.0f;
      auto* img = (k & kImage) ? first<UIImage>(o, kImage) : nullptr;
      if (img && img->enabled && visible && img->shadow && img->shadow->texture && img->shadow->texture->width > 0) {
        // Under the card, grown by the spread and moved by the offset, as the card scales.
        const float scale = canvasLossyY != 0.0f ? std::abs(o.lossyScale().y / canvasLossyY) : 1.0f;
        const vec2 k = canvasScale * scale * vec2(sx, sy);
        const vec2 grow = img->shadowSpread * k, move = img->shadowOffset * k;
        const vec4 under(r.x - grow.x + move.x, r.y - grow.y + move.y, r.z + grow.x + move.x, r.w + grow.y + move.y);
        size_t firstVertex = uiVerts.size() / 8;
        const Sprite& sh = *img->shadow;
        slicedQuads(under, sh, sh.borderUnits * k, Color(1, 1, 1, img->color.a));
        command(gpuTexture(*sh.texture), 1, firstVertex);
      }
      if (img && img->enabled && visible && img->color.a > 0.0f) {
        size_t firstVertex = uiVerts.size() / 8;
        Sprite* s = img->sprite.get();
        if (s && s->model && !drawn(*s)) {
          pendingBakes.push_back(s);
        } else if (s && s->texture && s->texture->width > 0) {
          if (s->border != vec4(0.0f))
            slicedQuads(r, *s, canvasScale * s->borderUnits * vec2(sx, sy), img->color);
          else
            quad(r, s->uv, img->color);
          command(gpuTexture(*s->texture), 1, firstVertex);
        } else {
          quad(r, vec4(0, 0, 1, 1), img->color);
          command(0, 0, firstVertex);
        }
        ++stats.uiElementsDrawn;
      }
      auto* txt = (k & kText) ? first<UIText>(o, kText) : nullptr;
      if (txt && txt->enabled && visible && txt->color.a > 0.0f) {
        std::string s = txt->displayed();
        float scale = canvasLossyY != 0.0f ? std::abs(o.lossyScale().y / canvasLossyY) : 1.0f;
        float px = txt->fontSize * canvasScale * scale * sy;
        if (!s.empty() && px >= 1.0f) {
          size_t firstVertex = uiVerts.size() / 8;
          const float floorPx = txt->smallest > 0.0f ? txt->smallest * canvasScale * scale * sy : px;
          const CachedText& laid = textQuads(*txt, s, txt->shorter(), px, floorPx, r);
          for (const auto& g : laid.quads)
            quad(vec4(g.x0, g.y0, g.x1, g.y1), vec4(g.u0, g.v0, g.u1, g.v1), txt->color);
          stats.glyphsMissing += laid.missing;
          command(atlasTex, 2, firstVertex);
          ++stats.uiElementsDrawn;
        }
      }
    }
    for (auto* ch : o.children())
      if (ch->activeSelf()) uiElement(*ch, sx, sy, canvasScale, canvasLossyY, stats);
  }

  std::vector<RainStreak> rain;
  void collectUi(Engine& e, int w, int h, FrameStats& stats) {
    uiVerts.clear();
    uiCommands.clear();
    pendingBakes.clear();
    stats.uiElementsDrawn = 0;
    stats.glyphsMissing = 0;
    const Screen& scr = e.screen();
    float sx = scr.width > 0 ? static_cast<float>(w) / static_cast<float>(scr.width) : 1.0f;
    float sy = scr.height > 0 ? static_cast<float>(h) / static_cast<float>(scr.height) : 1.0f;
    // Rain over the town and under the interface.
    rainStreaks(e.renderSettings.rain, e.time(), w, h, rain);
    if (!rain.empty()) {
      const size_t firstVertex = uiVerts.size() / 8;
      for (const RainStreak& r : rain) {
        const Color c(0.86f, 0.9f, 0.97f, r.alpha);
        for (int k : {0, 1, 2, 0, 2, 3})
          uiVerts.insert(uiVerts.end(), {r.corner[k].x, r.corner[k].y, 0.0f, 0.0f, c.r, c.g, c.b, c.a});
      }
      command(0, 0, firstVertex);
    }
    for (auto& [order, o] : canvasRoots)
      uiElement(*o, sx, sy, first<Canvas>(*o, kCanvas)->scaleFactor(), o->lossyScale().y, stats);
  }

  // The canvases were found while collecting the scene.
  void drawUi(Engine& e, unsigned framebuffer, int w, int h, FrameStats& stats) {
    std::stable_sort(canvasRoots.begin(), canvasRoots.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto t0 = std::chrono::steady_clock::now();
    if (lateFontForLocale(e)) readLateFont();
    collectUi(e, w, h, stats);
    // A character no font had: the late font is read the moment it can be, so
    // even a single picture shows the label whole.
    if (stats.glyphsMissing > 0 && readLateFont()) collectUi(e, w, h, stats);
    stats.collectMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!pendingBakes.empty()) {
      // Palette images seen for the first time: drawn now, so even a single
      // picture shows them.
      for (Sprite* s : pendingBakes)
        if (!drawn(*s)) bakeSprite(e, *s);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      collectUi(e, w, h, stats);
    }
    if (uiCommands.empty()) return;
    if (atlasVersion != fonts.atlasVersion()) {
      glBindTexture(GL_TEXTURE_2D, atlasTex);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontSet::kAtlasSize, FontSet::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                      fonts.atlas().data());
      atlasVersion = fonts.atlasVersion();
    }
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    glUniform2f(uiScreen, static_cast<float>(w), static_cast<float>(h));
    glUniform1i(uiTex, 0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(float)), uiVerts.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& c : uiCommands) {
      glUniform1i(uiMode, c.mode);
      glBindTexture(GL_TEXTURE_2D, c.texture);
      glDrawArrays(GL_TRIANGLES, c.first, c.count);
      ++stats.drawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }

  void evict() {
    if (frame % 120 != 0) return;
    auto stale = [this](const auto& entry) { return frame - entry.second.lastUsed > kEvictAfterFrames; };
    std::erase_if(meshes, [&](const auto& e) {
      if (!stale(e)) return false;
      release(e.second);
      return true;
    });
    std::erase_if(textures, [&](const auto& e) {
      if (!stale(e)) return false;
      glDeleteTextures(1, &e.second.id);
      return true;
    });
    std::erase_if(texts, stale);
    // Batches are kept while renderers use them; empty ones go after a while.
    auto emptyAndStale = [this](const Batch& b) { return b.owners.empty() && frame - b.lastUsed > kEvictAfterFrames; };
    std::erase_if(order, [&](const Batch* b) { return emptyAndStale(*b); });
    std::erase_if(batches, [&](const auto& e) { return emptyAndStale(e.second); });
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() {
  if (shownFence_) glDeleteSync(static_cast<GLsync>(shownFence_));
}

void Renderer::frameShown() {
  if (shownFence_) glDeleteSync(static_cast<GLsync>(shownFence_));
  shownFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Renderer::waitForShownFrame() {
  if (!shownFence_) return;
  glClientWaitSync(static_cast<GLsync>(shownFence_), GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
  glDeleteSync(static_cast<GLsync>(shownFence_));
  shownFence_ = nullptr;
}

bool Renderer::shadowsFor(const Engine& engine) const { return impl_->shadowsFor(engine); }

bool Renderer::init(std::string* error, const std::vector<std::string>& fontPaths) {
  std::vector<std::string> now = fontPaths;
  if (now.empty()) {
    for (const auto& p : defaultFontPaths())
      if (p != cjkFontPath()) now.push_back(p);
    setLateFont(cjkFontPath(), localeNeedsCjk);
  }
  if (!impl_->fonts.load(now, error)) return false;
  return impl_->init(error);
}

void Renderer::setLateFont(std::string path, std::function<bool(std::string_view)> forLocale,
                           std::function<bool()> ready) {
  impl_->lateFont = Impl::LateFont{std::move(path), std::move(forLocale), std::move(ready)};
}

size_t Renderer::fontsLoaded() const { return impl_->fonts.fontCount(); }

void Renderer::setRestingPicture(bool on) { impl_->pictureOn = on; }

void Renderer::setFrameHolding(bool on) {
  impl_->holding = on;
  impl_->heldValid = false;
}

void Renderer::render(Engine& engine, unsigned framebuffer, int width, int height) {
  auto t0 = std::chrono::steady_clock::now();
  stats_ = {};
  if (width <= 0 || height <= 0) return;
  Impl& d = *impl_;
  ++d.frame;

  float scale = std::clamp(engine.renderScale, 0.1f, 1.0f);
  if (pixelRatio_ > scenePixelRatio_) scale *= scenePixelRatio_ / pixelRatio_;
  int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  bool scaled = sw != width || sh != height;
  if (scaled) {
    // A multisampled target cannot take the scaled scene's blit: the scene
    // draws at full size there rather than not at all.
    GLint samples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGetIntegerv(GL_SAMPLES, &samples);
    if (samples > 0) scaled = false, sw = width, sh = height;
  }
  GLuint target = framebuffer;
  if (scaled) {
    if ((d.sceneW != sw || d.sceneH != sh) && makeTarget(sw, sh, d.sceneFbo, d.sceneColor, d.sceneDepth)) {
      d.sceneW = sw;
      d.sceneH = sh;
    }
    if (d.sceneW == sw && d.sceneH == sh) target = d.sceneFbo;
    else scaled = false, sw = width, sh = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  d.prepareScene(engine, target, static_cast<float>(width) / static_cast<float>(height), stats_);
  if (d.holding && d.holdFrame(engine, framebuffer, width, height, sw, sh)) {
    d.opaque.clear();
    d.transparent.clear();
    d.evict();
    stats_ = {};
    stats_.held = true;
    stats_.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return;
  }
  if (!d.holding) d.heldValid = false;
  d.drawScene(engine, target, sw, sh, stats_);
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  if (drawInterface) d.drawUi(engine, framebuffer, width, height, stats_);
  d.evict();
  stats_.submitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<uint8_t> Renderer::readPixels(unsigned framebuffer, int width, int height) const {
  std::vector<uint8_t> px(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4);
  if (px.empty()) return px;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() { releaseTarget(fbo_, color_, depth_); }

bool RenderTarget::create(int width, int height, std::string* error) {
  release();
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    if (error) *error = "bad picture size " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  width_ = width;
  height_ = height;
  if (!makeTarget(width, height, fbo_, color_, depth_)) {
    if (error) *error = "could not make an offscreen picture of " + std::to_string(width) + "x" + std::to_string(height);
    release();
    return false;
  }
  return true;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  // Our rows run bottom to top; PNG rows top to bottom.
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> flipped(stride * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(&flipped[stride * static_cast<size_t>(height - 1 - y)], &rgba[stride * static_cast<size_t>(y)], stride);
  if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(stride))) {
    if (error) *error = "could not write " + path;
    return false;
  }
  return true;
}

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return {};
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> flipped(stride * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(&flipped[stride * static_cast<size_t>(height - 1 - y)], &rgba[stride * static_cast<size_t>(y)], stride);
  // An album picture is opaque whatever the drawing left in alpha.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  std::vector<uint8_t> out;
  auto append = [](void* context, void* data, int size) {
    auto* o = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    o->insert(o->end(), p, p + size);
  };
  if (!stbi_write_png_to_func(append, &out, width, height, 4, flipped.data(), static_cast<int>(stride))) return {};
  return out;
}

std::vector<uint8_t> townPicture(Renderer& renderer, Engine& engine, int screenW, int screenH, int longSide) {
  if (screenW <= 0 || screenH <= 0 || longSide <= 0) return {};
  const double scale = static_cast<double>(longSide) / std::max(screenW, screenH);
  const int w = std::max(1, static_cast<int>(std::lround(screenW * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(screenH * scale)));
  RenderTarget shot;
  std::string error;
  if (!shot.create(w, h, &error)) return {};
  const float ratio = renderer.pixelRatio();
  renderer.setPixelRatio(1.0f);
  renderer.drawInterface = false;
  renderer.render(engine, shot.framebuffer(), w, h);
  renderer.drawInterface = true;
  renderer.setPixelRatio(ratio);
  return encodePng(w, h, renderer.readPixels(shot.framebuffer(), w, h));
}

}  // namespace qh::render
