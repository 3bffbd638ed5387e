#pragma once

namespace qh::render::shaders {

// Meshes: one program per shader kind, chosen by KIND (0 lit, 1 unlit,
// 2 full water, 3 simple water), defined in front of these sources; with TOP
// also defined, the lit program of meshes that carry a top shade.
// Both fragment programs follow kKeyLight, the key light's shadow lookup;
// with SHADOWS defined they read the shadow map.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The sea (KIND 2 and 3 of the mesh programs); SIMPLE for the drifting water.
extern const char* const kKeyLight;
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;
// The shadow pass: depth only, from the key light.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace qh::render::shaders
