#pragma once
#include <array>
#include <vector>

#include "engine/object.hpp"
#include "engine/render_data.hpp"

// The look of every template of the scene "Main". Each function adds the visual
// children of one template under `root` and hands back the parts that the
// template's component points at. The scene (scene_main.cpp) adds the components,
// colliders and wiring; these functions only make what is seen.
//
// Units: one cell is one world unit; a piece's origin is its cell centre and it
// fills the cell from y - 0.5 to y + 0.5. Level Y is centred at height Y: the sea
// surface is y = 0 (level 0's centre) and a platform's deck top is y = 0.5, the
// top of level 0, where the blocks and ornaments of level 1 stand. Triangles
// wind counter-clockwise seen from outside (cross(b - a, c - a) points out).
namespace qh::content {

inline constexpr float kSeaLevel = 0.0f;
inline constexpr float kDeckTop = 0.5f;  // platform deck, relative to its origin

struct Materials {
  std::array<MaterialRef, 12> colors;      // the twelve building colours (`textures`)
  std::array<MaterialRef, 12> roofColors;  // their roof variants (swatches only)
  MaterialRef deck, wood, stone, metal, glass, railing, box, smoke, debris, beam;
  MaterialRef water, waterSimple, sky;
  // Fixed parts of the models.
  MaterialRef trim, gable, foliage, flowers, glow, shutter, brick, shadow, awning, pillar;
  // Window panes: glass that glows warm as the scene's `windowGlow` rises at night.
  MaterialRef window;
  MaterialRef terrace;  // the top of a block with nothing on it
  // White: for meshes whose colours are in their vertices (a face model's frames,
  // glass and wood drawn as one).
  MaterialRef vertexColored;
  // Sky materials of the light presets: day (the same as `sky`), sunset, night, rain.
  std::array<MaterialRef, 4> skies;
};
const Materials& materials();

struct PlatformVisual {
  GameObject* floor = nullptr;
  std::array<GameObject*, 4> walls{};    // side faces by face index
  std::array<GameObject*, 4> pillars{};  // corner pillars by corner index
};
PlatformVisual platformVisual(GameObject& root);

struct BlockVisual {
  GameObject* floor = nullptr;            // top surface `Floor`
  std::array<GameObject*, 4> pillarsH{};  // beams, one per face index
  std::array<GameObject*, 4> pillarsV{};  // corner posts, one per corner index
  std::array<GameObject*, 4> wallsT{};    // wall anchors by face index (position, rotation)
};
BlockVisual blockVisual(GameObject& root);

// A face model as it hangs under a wall anchor: k 0..5 walls, 6..11 windows.
// Returns the renderers that take the block's colour; the first renderer of the
// model is always one of them (so is the first of a tile's and an ornament's).
std::vector<MeshRenderer*> faceVisual(GameObject& root, int k);
// Special face models (`wallsSp`), s 0..4 (door, balcony, arch, ...).
std::vector<MeshRenderer*> specialFaceVisual(GameObject& root, int s);
// Support segments: kind 0 `plataform1`, kind 1 `plataform2`.
void supportVisual(GameObject& root, int kind);

struct RailingVisual {
  std::array<GameObject*, 4> walls{};    // fence sides by face index
  std::array<GameObject*, 4> pillars{};  // posts by corner index
};
RailingVisual railingVisual(GameObject& root);

// Ornament model k 0..3; returns the parts that take the colour (`allParts`).
std::vector<GameObject*> ornamentVisual(GameObject& root, int k);

struct RoofVisual {
  GameObject* pointRoof = nullptr;     // tile anchor
  std::array<GameObject*, 4> edges{};  // `Edge`, start hidden
  std::vector<GameObject*> allParts;   // parts that take the roof colour
};
// Roof models: 0 double slope, 1 single slope, 2 corner, 3 middle, 4 inner corner.
RoofVisual roofVisual(GameObject& root, int kind);
// Roof tiles 0..4; returns the coloured parts.
std::vector<GameObject*> tileVisual(GameObject& root, int k);

void constructionBoxVisual(GameObject& root);
void smokeVisual(GameObject& root);
void debrisVisual(GameObject& root);
// The full animated water (`water1`) or the simple drifting one (`water2`).
void waterVisual(GameObject& root, bool full);

// A child object with a renderer, for scene code that needs a plain shape.
GameObject& addBox(GameObject& parent, const char* name, vec3 center, vec3 size,
                   const MaterialRef& material);
// The celebration over the town when it is traded: bursts that start shrunk to
// nothing, in the order they go off.
std::vector<GameObject*> fireworksVisual(GameObject& root);

}  // namespace qh::content
