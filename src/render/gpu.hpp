#pragma once
// What the passes of one renderer share on the GL: its copies of the scene's
// meshes and textures, the instance buffer, the palette images drawn here, the
// frame count and the epoch. Each copy is made the first frame its mesh or
// texture is drawn and let go after kEvictAfterFrames frames unused, so a
// GpuMesh& or texture name is good only until the frame's end (evict runs
// then); the palette images' textures last as long as the renderer.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/engine.hpp"
#include "render/gl.hpp"

namespace qh::render {

// Floats per drawn piece in an instance buffer: its world matrix (normals
// follow it in the vertex shader).
inline constexpr int kInstanceFloats = 16;
inline constexpr uint64_t kEvictAfterFrames = 600;

// A program of a vertex and a fragment shader of GLSL ES 3.00, with
// `defines` ahead of both; 0 with a message on failure.
GLuint linkProgram(const char* vs, const char* fs, const std::string& defines, std::string* error);

// A colour and depth target of w x h pixels, left bound; false when the GL cannot complete it.
bool makeTarget(int w, int h, GLuint& fbo, GLuint& color, GLuint& depth, GLenum colorFormat = GL_RGBA8,
                GLenum depthFormat = GL_DEPTH24_STENCIL8);
void releaseTarget(GLuint& fbo, GLuint& color, GLuint& depth);

struct GpuMesh {
  GLuint vao = 0, vbo = 0, cbo = 0, tbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  GLsizei vertexCount = 0;
  bool hasColor = false, hasUV = false;
  uint64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

struct Gpu {
  Gpu() = default;
  ~Gpu();
  Gpu(const Gpu&) = delete;
  Gpu& operator=(const Gpu&) = delete;

  // The GL's copy of `m`, made now if it has none; its vertex array reads the
  // instance buffer's world matrices at attributes 4 to 7.
  GpuMesh& mesh(const Mesh& m);
  // The GL's texture of `t`, sent again whenever its version changed; a palette
  // image drawn here stands in for its sprite's empty texture.
  GLuint texture(const Texture& t);
  // A palette image of a model this renderer has drawn (a renderer made after
  // the display came back draws its own).
  bool drawn(const Sprite& s) const { return s.texture && drawnIcons.contains(s.texture->id); }
  // Lets go of the meshes and textures no frame drew for a while.
  void evict();

  // Counts the frames drawn: what each cache entry's lastUsed is measured in.
  uint64_t frame = 0;
  // Bumped by each change that the resting picture's key cannot see by value:
  // a renderer of the town placed or taken out, the shadow map redrawn, a
  // texture or mesh sent to the GPU, a palette image drawn. Gathering the
  // instances again (after a palette image's bake, or for the sea) leaves the
  // town's the same: the view and the counts in view are in the key. It only grows.
  uint64_t epoch = 0;
  // The frame's world matrices, kInstanceFloats a piece, in the batches' order.
  GLuint instanceVbo = 0;
  // Palette images drawn from models: each stays the texture it was drawn
  // into, shown as it is (no read back: that stalls a phone's GPU). By the
  // id of the sprite's texture; a renderer made anew draws them again.
  std::unordered_map<uint64_t, GLuint> drawnIcons;

 private:
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
};

}  // namespace qh::render
