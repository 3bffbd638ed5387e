#pragma once
#include <array>

#include "engine/math.hpp"
#include "engine/render_data.hpp"

// The harbour's colours: the twelve house paints and the fixed materials of the
// models. materials() (models.hpp) turns them into shared materials.
namespace qh::content::palette {

// House paints by colour index: the order of the colour palette.
inline constexpr std::array<Color, 12> kBuilding = {{
    {0.93f, 0.91f, 0.85f},  // chalk white
    {0.66f, 0.19f, 0.16f},  // falu red
    {0.92f, 0.73f, 0.30f},  // ochre
    {0.27f, 0.47f, 0.71f},  // harbour blue
    {0.22f, 0.55f, 0.54f},  // sea green
    {0.56f, 0.67f, 0.45f},  // sage
    {0.92f, 0.56f, 0.51f},  // coral
    {0.83f, 0.47f, 0.24f},  // terracotta
    {0.63f, 0.56f, 0.76f},  // lavender
    {0.63f, 0.80f, 0.89f},  // pale sky
    {0.18f, 0.24f, 0.39f},  // navy
    {0.43f, 0.45f, 0.48f},  // slate
}};

// A roof swatch shows the paint as it reads on a roof in the town: a touch deeper.
Color roofTone(Color c);

inline constexpr Color kDeck{0.64f, 0.49f, 0.33f};
inline constexpr Color kWood{0.42f, 0.29f, 0.19f};
inline constexpr Color kStone{0.74f, 0.72f, 0.67f};
inline constexpr Color kTerrace{0.78f, 0.62f, 0.49f};  // clay tiles
inline constexpr Color kMetal{0.24f, 0.26f, 0.29f};
inline constexpr Color kGlass{0.48f, 0.66f, 0.78f};
inline constexpr Color kRailing{0.93f, 0.93f, 0.90f};
inline constexpr Color kBox{0.80f, 0.63f, 0.39f};
inline constexpr Color kSmoke{0.96f, 0.96f, 0.94f, 0.7f};
inline constexpr Color kDebris{0.55f, 0.45f, 0.35f};
inline constexpr Color kTrim{0.94f, 0.93f, 0.89f};  // corner boards, beams, frames
inline constexpr Color kGable{0.87f, 0.84f, 0.77f};
inline constexpr Color kFoliage{0.33f, 0.58f, 0.30f};
inline constexpr Color kFlowers{0.88f, 0.33f, 0.42f};
inline constexpr Color kGlow{1.00f, 0.87f, 0.55f};
inline constexpr Color kWindowLight{0.85f, 0.62f, 0.30f};  // added to the panes at night
inline constexpr Color kShutter{0.20f, 0.36f, 0.30f};
inline constexpr Color kBrick{0.58f, 0.30f, 0.24f};
inline constexpr Color kShadow{0.16f, 0.15f, 0.17f};
inline constexpr Color kAwning{0.85f, 0.25f, 0.22f};
inline constexpr Color kPillar{0.33f, 0.24f, 0.17f};
inline constexpr Color kSea{0.14f, 0.42f, 0.58f};
inline constexpr Color kFoam{0.86f, 0.94f, 0.97f};

// The four sky and light presets: day, sunset, night, rain. Everything a preset
// changes is here: the sky material's colours, the fog's colour and thickness, the
// key light, the ambient light and how brightly lit windows glow (0 dark, 1 full).
// The day's sun; its ambient under it is a grey sky light (a blue one as strong
// as the sun turned every paint pale and cold), and its haze is thin enough that
// the town, 30 units under the camera, keeps its paint. The palette images are
// lit by the same day values. The key light takes each preset's own colour: a
// low orange sun at sunset, a weak cool moon at night, a grey one in the rain.
inline constexpr Color kSunColor{1.0f, 0.95f, 0.86f};
inline constexpr Color kMoonColor{0.60f, 0.72f, 1.0f};

struct SkyPreset {
  const char* name;
  Color zenith, horizon;  // the sky material's colour and secondary
  Color fog;
  float lightIntensity;
  Color lightColor;
  Color ambient;
  float fogDensity;
  float windowGlow;
};
inline constexpr std::array<SkyPreset, 4> kSkies = {{
    {"day", {0.36f, 0.62f, 0.92f}, {0.80f, 0.90f, 0.97f}, {0.70f, 0.82f, 0.90f}, 0.75f, kSunColor,
     {0.42f, 0.43f, 0.47f}, 0.004f, 0.0f},
    {"sunset", {0.35f, 0.33f, 0.62f}, {0.98f, 0.62f, 0.38f}, {0.93f, 0.68f, 0.55f}, 0.55f,
     {1.0f, 0.80f, 0.62f}, {0.50f, 0.38f, 0.38f}, 0.009f, 0.35f},
    {"night", {0.03f, 0.05f, 0.14f}, {0.13f, 0.18f, 0.33f}, {0.10f, 0.13f, 0.22f}, 0.25f, kMoonColor,
     {0.13f, 0.16f, 0.30f}, 0.010f, 1.0f},
    {"rain", {0.45f, 0.49f, 0.54f}, {0.66f, 0.69f, 0.72f}, {0.60f, 0.63f, 0.66f}, 0.4f,
     {0.92f, 0.94f, 0.98f}, {0.38f, 0.40f, 0.43f}, 0.024f, 0.15f},
}};

}  // namespace qh::content::palette
