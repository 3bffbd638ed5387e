#pragma once
// The town at rest. Its picture: the clear, the sky and every opaque piece
// but the sea, colour and depth, as the last frame at rest drew them; a frame
// whose every input to those pixels is as it was copies it back and draws only
// the sea, the see-through pieces and the interface. And the held frame: a
// frame that would show the last one's picture but for the sea's waves, less
// than a step of the sea after it, is not drawn at all.
//
// Both rest on keys: the bytes of everything that feeds the pixels they stand
// for, by value where it can change in place and by address and the Gpu's
// epoch where it cannot. Whatever a new input to those pixels is, it must go
// into the key (putSceneKey), or bump the epoch, or a changed town shows the
// old picture.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/engine.hpp"
#include "render/batches.hpp"
#include "render/gl.hpp"
#include "render/gpu.hpp"

namespace qh::render {

using FrameKey = std::vector<unsigned char>;

template <class T>
void put(FrameKey& key, const T& x) {
  const auto* p = reinterpret_cast<const unsigned char*>(&x);
  key.insert(key.end(), p, p + sizeof x);
}

class RestingPicture {
 public:
  // Whether a frame's town comes from the picture, is drawn and kept as the
  // picture, or is only drawn.
  enum class Picture { Draw, Store, Restore };

  explicit RestingPicture(const Gpu& gpu) : gpu(gpu) {}
  ~RestingPicture();
  RestingPicture(const RestingPicture&) = delete;
  RestingPicture& operator=(const RestingPicture&) = delete;

  void setOn(bool on) { pictureOn = on; }

  // What this frame's town does with the picture, for a scene drawn into
  // `target` of w x h pixels by `v` over `bg`, with the scene's `opaque`
  // batches gathered for the view. The picture is kept from the second frame
  // in a row with the same key, so a moving camera never pays for the copy.
  Picture pictureFor(const Engine& e, GLuint target, int w, int h, const View& v, Color bg, bool seaCovers,
                     const std::vector<Batch*>& opaque);
  // The picture copied back into the frame's target (after pictureFor said
  // Restore); false when the GL refused, and then the picture is gone.
  bool restore(int w, int h);
  // The frame's town kept as the picture (after pictureFor said Store, once
  // the pieces but the sea are drawn); a GL that refuses loses the picture.
  void store();

  // Whether frames may be held (Renderer::setFrameHolding).
  void setHolding(bool on) {
    holdOn = on;
    heldValid = false;
  }
  bool holding() const { return holdOn; }
  // The next frame cannot be held: the target may not keep the last one.
  void forgetHeld() { heldValid = false; }

  // Whether this frame would show what the last one drawn into the same
  // target shows, but for the sea's waves, less than a step of the sea after
  // it: then it is not drawn at all and the target keeps the last frame.
  // `putInterface` adds the interface as it would be drawn to the key, or
  // says false when the frame must draw (palette images to bake, a font to
  // read); it runs after the scene's part, before the epoch is read.
  bool holdFrame(const Engine& e, unsigned framebuffer, int w, int h, int sw, int sh, const Camera* cam,
                 const View& v, Color bg, bool seaCovers, const Batches& batches,
                 const std::function<bool(FrameKey&)>& putInterface);

 private:
  void putSceneKey(const Engine& e, const View& v, Color bg, bool seaCovers, const std::vector<Batch*>& opaque);
  void putBatch(const Batch& b);
  void copyPicture(GLuint from, GLuint to, int w, int h);
  bool checkedCopy(GLuint from, GLuint to, int w, int h, bool& checked);
  void dropPicture();

  const Gpu& gpu;
  // What pictureFor said this frame: restore() and store() only follow its word.
  Picture answered = Picture::Draw;
  bool pictureOn = true;
  GLuint pictureFbo = 0, pictureColor = 0, pictureDepth = 0;
  // What the picture's target was made for: the frame's target, its size and formats.
  struct PictureShape {
    GLuint target = 0;
    int w = 0, h = 0;
    GLenum color = 0, depth = 0;
    bool operator==(const PictureShape&) const = default;
  } pictureShape;
  // The picture's target holds the town as `pictureKey` says (and then
  // pictureFbo is made); dropped with the target whenever a copy fails.
  bool pictureHeld = false;
  // The formats are guessed from bit counts: a driver may back the target
  // otherwise (24-bit depth as depth and stencil), and then the copies fail.
  // The first copy each way of each target, size and format is checked.
  bool storeChecked = false, restoreChecked = false;
  GLuint frameTarget = 0;  // where this frame's scene draws, from pictureFor
  FrameKey key, lastKey, pictureKey;
  // The last frame drawn (see holdFrame): its key and its game time.
  bool holdOn = false;
  bool heldValid = false;
  FrameKey heldKey;
  double heldAt = 0;
};

}  // namespace qh::render
