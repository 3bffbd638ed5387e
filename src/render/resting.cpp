#include "render/resting.hpp"

#include <algorithm>
#include <cassert>

namespace qh::render {

namespace {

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

// The sea steps 15 times a second where the game's frames come 30 times.
constexpr double kSeaStep = 1.0 / 15.0;

}  // namespace

RestingPicture::~RestingPicture() { releaseTarget(pictureFbo, pictureColor, pictureDepth); }

// Colour and depth from one target to another of the same size and formats.
void RestingPicture::copyPicture(GLuint from, GLuint to, int w, int h) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glDepthMask(GL_TRUE);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
}

// A copy that the GL refused leaves its target as it was: told the first
// time only, so a frame at rest never waits on the GL's errors.
bool RestingPicture::checkedCopy(GLuint from, GLuint to, int w, int h, bool& checked) {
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
void RestingPicture::dropPicture() {
  releaseTarget(pictureFbo, pictureColor, pictureDepth);
  pictureHeld = false;
  glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
}

// What a frame's clear, sky, light and opaque pieces but the sea are drawn
// from, into `key`.
void RestingPicture::putSceneKey(const Engine& e, const View& v, Color bg, bool seaCovers,
                                 const std::vector<Batch*>& opaque) {
  put(key, &e);
  put(key, gpu.epoch);
  put(key, bg);
  const auto& sky = e.renderSettings.skybox;
  const Material* skyMat = sky ? &*sky : nullptr;
  put(key, skyMat);
  if (skyMat) {
    put(key, skyMat->shader);
    put(key, skyMat->color);
    put(key, skyMat->secondary);
  }
  put(key, v.view);
  put(key, v.proj);
  put(key, v.lightDir);
  put(key, v.lightColor);
  put(key, v.ambient);
  put(key, v.fogColor);
  put(key, v.fogDensity);
  put(key, v.fogStart);
  put(key, v.glow);
  put(key, v.rain);
  put(key, v.shadows);
  put(key, v.shadowMatrix);
  put(key, v.shadowOffset);
  put(key, v.shadowTexel);
  put(key, seaCovers);
  for (const Batch* b : opaque) {
    if (isWater(b)) continue;
    putBatch(*b);
    put(key, b->drawn);
    put(key, b->offset);
  }
}

// A batch's mesh and material, by value where they can change in place.
void RestingPicture::putBatch(const Batch& bt) {
  const Batch* b = &bt;
  const Material& m = *b->material;
  const Texture* tex = m.texture ? &*m.texture : nullptr;
  put(key, b);
  put(key, b->mesh);
  put(key, b->mesh->id);
  put(key, b->mesh->topShade.has_value());
  if (b->mesh->topShade) {
    put(key, b->mesh->topShade->deepest);
    put(key, b->mesh->topShade->reach);
    put(key, b->mesh->topShade->tint);
  }
  put(key, b->material);
  put(key, m.shader);
  put(key, m.color);
  put(key, m.secondary);
  put(key, m.emission);
  put(key, tex);
  if (tex) {
    // A new texture may take the address of one let go.
    put(key, tex->id);
    put(key, tex->version);
    put(key, tex->width);
    put(key, tex->height);
  }
  put(key, b->mirrored);
}

// Whether this frame's town comes from the picture, is drawn and kept as
// the picture, or is only drawn. Everything that feeds the pixels of the
// clear, the sky and the opaque pieces but the sea is in the key; the picture
// is kept from the second frame in a row with the same key, so a moving
// camera never pays for the copy. With no piece in view there is nothing to
// keep: the sky alone costs less than copying its picture back.
RestingPicture::Picture RestingPicture::pictureFor(const Engine& e, GLuint target, int w, int h, const View& v,
                                                   Color bg, bool seaCovers, const std::vector<Batch*>& opaque) {
  frameTarget = target;
  answered = Picture::Draw;
  if (!pictureOn) return Picture::Draw;
  if (std::none_of(opaque.begin(), opaque.end(), [](const Batch* b) { return b->drawn > 0 && !isWater(b); }))
    return Picture::Draw;
  GLenum colorFormat = 0, depthFormat = 0;
  if (!copyableFormats(frameTarget, colorFormat, depthFormat)) return Picture::Draw;
  key.clear();
  put(key, w);
  put(key, h);
  put(key, colorFormat);
  put(key, depthFormat);
  putSceneKey(e, v, bg, seaCovers, opaque);
  Picture p = Picture::Draw;
  if (pictureHeld && key == pictureKey) {
    assert(pictureFbo);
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
  answered = p;
  return p;
}

bool RestingPicture::restore(int w, int h) {
  assert(answered == Picture::Restore);
  answered = Picture::Draw;
  if (checkedCopy(pictureFbo, frameTarget, w, h, restoreChecked)) return true;
  dropPicture();
  return false;
}

void RestingPicture::store() {
  assert(answered == Picture::Store);
  answered = Picture::Draw;
  if (!checkedCopy(frameTarget, pictureFbo, pictureShape.w, pictureShape.h, storeChecked)) dropPicture();
}

bool RestingPicture::holdFrame(const Engine& e, unsigned framebuffer, int w, int h, int sw, int sh,
                               const Camera* cam, const View& v, Color bg, bool seaCovers, const Batches& batches,
                               const std::function<bool(FrameKey&)>& putInterface) {
  const bool valid = heldValid;
  key.clear();
  put(key, framebuffer);
  put(key, w);
  put(key, h);
  put(key, sw);
  put(key, sh);
  put(key, cam);
  if (cam) putSceneKey(e, v, bg, seaCovers, batches.opaque);
  // The sea's own pieces as they are drawn, though not where: a drifting
  // sheet is the sea moving. See-through pieces wherever they are.
  for (const auto* list : {&batches.opaque, &batches.transparent})
    for (const Batch* b : *list) {
      if (list == &batches.opaque && !isWater(b)) continue;
      putBatch(*b);
      if (isWater(b)) {
        put(key, b->instances.size());
      } else {
        put(key, b->instances.size());
        key.insert(key.end(), reinterpret_cast<const unsigned char*>(b->instances.data()),
                   reinterpret_cast<const unsigned char*>(b->instances.data() + b->instances.size()));
      }
    }
  heldValid = false;
  if (!putInterface(key)) return false;
  // Last: collecting may have sent a texture to the GPU.
  put(key, gpu.epoch);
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

}  // namespace qh::render
