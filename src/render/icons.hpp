#pragma once
// Palette images of models: the first frame that shows a sprite drawn from a
// model draws the model once, offscreen, in the town's daylight, into a
// texture of its own that then stands in for the sprite's (Gpu::drawnIcons).
#include "engine/engine.hpp"
#include "render/batches.hpp"
#include "render/component_kinds.hpp"
#include "render/gl.hpp"
#include "render/gpu.hpp"

namespace qh::render {

class Icons {
 public:
  Icons(Gpu& gpu, ComponentKinds& kinds, Batches& batches) : gpu(gpu), kinds(kinds), batches(batches) {}
  ~Icons();
  Icons(const Icons&) = delete;
  Icons& operator=(const Icons&) = delete;

  // Draws `s`'s model into its palette image, lit from `sun` (the scene's key
  // light, or none). Takes over the batches' draw lists and the instance
  // buffer: the scene's are gathered anew after it. Leaves its own target bound.
  void bake(Engine& e, Sprite& s, const GameObject* sun);

 private:
  static constexpr int kSpriteSize = 128;
  void collectBake(GameObject& o, const mat4& parent, bool root);

  Gpu& gpu;
  ComponentKinds& kinds;
  Batches& batches;
  GLuint spriteFbo = 0, spriteColor = 0, spriteDepth = 0;
  // A bake's own batches, made from a walk of its model, for the bake only.
  BatchMap bakeBatches;
};

}  // namespace qh::render
