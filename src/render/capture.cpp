// Pictures of frames: offscreen targets, PNG files and bytes, the album's
// picture of the town.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/gpu.hpp"
#include "render/renderer.hpp"

namespace qh::render {

// Frees the GL names with the object, so it must go while its GL context is still current.
RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() { releaseTarget(fbo_, color_, depth_); }

// Can be called again for another size: the old target goes first, and so is gone even when the
// new size is refused.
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
    // A failed makeTarget leaves the names it generated in place, so they are freed here.
    release();
    return false;
  }
  return true;
}

// A buffer longer than the picture passes and its tail is ignored; a shorter one is refused, since
// the copy below would read past its end.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  // Our rows run bottom to top; PNG rows top to bottom.
  const size_t stride = static_cast<size_t>(width) * 4;
  // With 3 rows, row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
  std::vector<uint8_t> flipped(stride * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(&flipped[stride * static_cast<size_t>(height - 1 - y)], &rgba[stride * static_cast<size_t>(y)], stride);
  if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(stride))) {
    if (error) *error = "could not write " + path;
    return false;
  }
  return true;
}

// An empty result is the sole sign of failure, for bad input and a failed encoding alike.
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
  // Captures nothing, so it converts to the plain function pointer stb takes; the output vector
  // travels through `context`. It appends, because the bytes may come in several calls.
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
  // The longer side becomes longSide: 1920x1080 with longSide 960 gives scale 0.5 and 960x540. A
  // very thin screen could round to 0, hence the floor of 1.
  const double scale = static_cast<double>(longSide) / std::max(screenW, screenH);
  const int w = std::max(1, static_cast<int>(std::lround(screenW * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(screenH * scale)));
  RenderTarget shot;
  std::string error;
  if (!shot.create(w, h, &error)) return {};
  // Kept to be put back after this one frame, which is drawn at ratio 1 and without the interface.
  const float ratio = renderer.pixelRatio();
  renderer.setPixelRatio(1.0f);
  renderer.drawInterface = false;
  renderer.render(engine, shot.framebuffer(), w, h);
  renderer.drawInterface = true;
  renderer.setPixelRatio(ratio);
  // The pixels are read while `shot` still lives; its destructor frees the target on return.
  return encodePng(w, h, renderer.readPixels(shot.framebuffer(), w, h));
}

}  // namespace qh::render
