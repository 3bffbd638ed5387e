/*
 * Builds shader programs and offscreen targets, and keeps the GL's copies of meshes and textures.
 * A mesh is welded and sent the first time it is asked for, a texture again whenever its version
 * differs from the one sent. Each request stamps the entry with the current frame, and evict()
 * measures staleness from that stamp. Sending anything also bumps the epoch, so that a resting
 * picture is seen to be out of date. All of it needs a current GL context.
 */
#include "render/gpu.hpp"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace qh::render {

namespace {

// Returns 0 on failure with nothing left to free; the driver's log is cut to fit the buffer.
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

}  // namespace

// GLSL wants #version ahead of everything else, so the sources must not bring their own. The
// shader text follows `defines` directly, so the last define has to end with a newline.
GLuint linkProgram(const char* vs, const char* fs, const std::string& defines, std::string* error) {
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
  // An attached shader is only marked for deletion and goes with its program, so both the failure
  // and the success path are covered here.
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
  // Zeroed names make a second release do nothing.
  fbo = color = depth = 0;
}

// Releases what the three names held before, so they must be 0 or real names on entry. On false
// they still hold the incomplete target, which the caller has to release.
bool makeTarget(int w, int h, GLuint& fbo, GLuint& color, GLuint& depth, GLenum colorFormat, GLenum depthFormat) {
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
  // A packed depth and stencil format needs the combined attachment point; a depth-only format put
  // there would leave the framebuffer incomplete.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                            depthFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                            GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

namespace {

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

// Numbers vertices in the order triangles first use them; a vertex no triangle uses is dropped.
// Two triangles A B C and A C D given as six separate vertices become indices 0 1 2 0 2 3 over a
// count of 4.
Welded weld(const Mesh& m) {
  Welded w;
  const size_t n = m.positions.size();
  // Colours and UVs count only when there is exactly one for each vertex; otherwise the mesh is
  // taken to have none.
  const bool hasColor = m.colors.size() == n && n > 0, hasUV = m.uvs.size() == n && n > 0;
  struct Key {
    float f[12];
    // Compares bits, as the hash does: 0.0 and -0.0 stay two vertices, where a float comparison
    // would call them equal yet hash them apart.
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
  // ~0u marks a source vertex not met yet.
  std::vector<uint32_t> remap(n, ~0u);
  // Left-over indices that make no whole triangle are ignored: 7 indices give two triangles.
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
        // A new key gets the next free number; a repeat keeps the number of its first appearance.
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

// GL ignores the name 0, so a mesh without colours or UVs needs no special case.
void release(const GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  GLuint b[] = {m.vbo, m.cbo, m.tbo, m.ibo};
  glDeleteBuffers(4, b);
}

}  // namespace

// The palette images in drawnIcons are owned here too, although they are put in from outside.
Gpu::~Gpu() {
  for (auto& [id, m] : meshes_) release(m);
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  for (auto& [id, t] : drawnIcons) glDeleteTextures(1, &t);
  if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
}

// Found by id alone, so the copy holds the mesh as it was when first asked for. Adding other
// meshes does not move the returned reference; only eviction ends it.
GpuMesh& Gpu::mesh(const Mesh& m) {
  auto [it, fresh] = meshes_.try_emplace(m.id);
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
  // Position and normal are interleaved: 24 bytes a vertex, the normal 12 bytes in.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  // Without colours attribute 2 stays disabled, and the shader then reads the context's current
  // constant value for it; UVs at attribute 3 work likewise.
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
  // The vertex array records this binding, so it has to be made while g.vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(idx.size());
  g.vertexCount = static_cast<GLsizei>(n);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // A matrix fills four attributes, one a column, and divisor 1 moves them on once an instance. No
  // pointers are set here, as a batch's offset into the instance buffer holds for one frame only.
  for (int i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(static_cast<GLuint>(4 + i));
    glVertexAttribDivisor(static_cast<GLuint>(4 + i), 1);
  }
  // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
  glBindVertexArray(0);
  return g;
}

GLuint Gpu::texture(const Texture& t) {
  // Palette images come first and get no stamp, as evict() does not touch them.
  if (auto icon = drawnIcons.find(t.id); icon != drawnIcons.end()) return icon->second;
  auto [it, fresh] = textures_.try_emplace(t.id);
  GpuTexture& g = it->second;
  g.lastUsed = frame;
  bool valid = t.width > 0 && t.height > 0 &&
               t.rgba.size() >= static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
  if (fresh) {
    glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // There are no mipmaps, and GL's default minifying filter would need them for the texture to
    // be complete.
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
      // A texture with a bad size or too few bytes becomes one white pixel. Its version is
      // recorded all the same, so it is tried again only once that changes.
      const uint8_t white[4] = {255, 255, 255, 255};
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    g.version = t.version;
  }
  return g.id;
}

void Gpu::evict() {
  // An entry last used in frame 100 is kept in frame 700 and dropped in frame 701.
  auto stale = [this](const auto& entry) { return frame - entry.second.lastUsed > kEvictAfterFrames; };
  std::erase_if(meshes_, [&](const auto& e) {
    if (!stale(e)) return false;
    // Erasing the entry frees no GL objects, so they are deleted first, while their names are
    // still known.
    release(e.second);
    return true;
  });
  std::erase_if(textures_, [&](const auto& e) {
    if (!stale(e)) return false;
    glDeleteTextures(1, &e.second.id);
    return true;
  });
}

}  // namespace qh::render
