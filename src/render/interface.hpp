#pragma once
// The interface over the town: the canvases' images and labels, the rain's
// streaks, as one vertex buffer drawn in runs of one texture and mode each;
// the fonts and their atlas, with the late font read once the game needs it.
// Each frame the scene's collection fills canvasRoots first; collect() then
// lays the interface out and lists the palette images not yet drawn, which
// are drawn (Icons) before collectUi() lays it out again to show them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "render/component_kinds.hpp"
#include "render/gl.hpp"
#include "render/gpu.hpp"
#include "render/rain.hpp"
#include "render/renderer.hpp"
#include "render/text.hpp"

namespace qh::render {

// One run of the interface's triangles: mode 0 a flat colour, 1 a texture, 2 text.
struct UiCommand {
  GLuint texture;
  int mode;
  GLint first;
  GLsizei count;
};

class InterfacePass {
 public:
  InterfacePass(Gpu& gpu, ComponentKinds& kinds) : gpu(gpu), kinds(kinds) {}
  ~InterfacePass();
  InterfacePass(const InterfacePass&) = delete;
  InterfacePass& operator=(const InterfacePass&) = delete;

  // Links the interface's program; false with a message on failure.
  bool linkProgram(std::string* error);
  // The vertex buffer and the glyph atlas's texture.
  void makeBuffers();

  // The interface of `e` on a target of w x h pixels, into the vertex buffer's
  // data, the late font read first when the language or a label needs it.
  // Palette images not yet drawn are left out and listed in pendingBakes().
  void collect(Engine& e, int w, int h, FrameStats& stats);
  // The same walk alone, after the palette images were drawn.
  void collectUi(Engine& e, int w, int h, FrameStats& stats);
  // Draws what collect() gathered over the target bound, of w x h pixels.
  void draw(int w, int h, FrameStats& stats);

  // The interface as the next frame would draw it, into a held frame's key;
  // false when that frame must be drawn (palette images to bake, a font to read).
  bool putHeldKey(Engine& e, int w, int h, std::vector<unsigned char>& key);

  const std::vector<Sprite*>& pendingBakes() const { return pending; }

  // Lets go of the laid-out labels no frame showed for a while.
  void evict();

  struct LateFont {
    std::string path;
    std::function<bool(std::string_view)> forLocale;
    std::function<bool()> ready;
    bool tried = false;
  };
  std::optional<LateFont> lateFont;
  FontSet fonts;
  // The canvases to draw this frame with their sort orders, as a walk of the
  // scene met them: found while collecting the scene.
  std::vector<std::pair<int, GameObject*>> canvasRoots;

 private:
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

  void sortCanvases();
  void quad(vec4 r, vec4 uv, Color c);
  void slicedQuads(vec4 r, const Sprite& s, vec2 pixelsPerTexel, Color c);
  void command(GLuint tex, int mode, size_t firstVertex);
  const CachedText& textQuads(const UIText& t, const std::string& text, const std::string& shorter, float px,
                              float floorPx, vec4 box);
  bool lateFontForLocale(Engine& e) const;
  bool readLateFont();
  void uiElement(GameObject& o, float sx, float sy, float canvasScale, float canvasLossyY, FrameStats& stats);

  Gpu& gpu;
  ComponentKinds& kinds;
  GLuint uiProgram = 0;
  GLint uiScreen = -1, uiMode = -1, uiTex = -1;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint atlasTex = 0;
  uint64_t atlasVersion = 0;  // of the fonts' atlas the texture holds
  std::unordered_map<const UIText*, CachedText> texts;
  std::vector<RainStreak> rain;
  std::vector<float> uiVerts;  // eight floats a vertex: position, uv, colour
  std::vector<UiCommand> uiCommands;
  std::vector<Sprite*> pending;
};

}  // namespace qh::render
