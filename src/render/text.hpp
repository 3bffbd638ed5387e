#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/math.hpp"
#include "engine/ui.hpp"

namespace qh::render {

// The fonts the game looks for on a desktop system: Latin, Cyrillic and Turkish
// first, then the CJK font that also covers Hangul.
std::vector<std::string> defaultFontPaths();
// The CJK font of those: by far the largest, so it is read only when needed.
std::string cjkFontPath();
// Whether the language with the locale code `code` is written in the CJK font:
// Chinese, Japanese and Korean.
bool localeNeedsCjk(std::string_view code);

// Decodes UTF-8; malformed bytes come out as U+FFFD so a bad string still shows.
std::vector<char32_t> decodeUtf8(std::string_view s);

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y up
  float u0, v0, u1, v1;  // in the atlas
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  int missing = 0;       // code points no font has
};

// A set of fonts with per-glyph fallback and a single-channel glyph atlas.
// Pure CPU: the renderer uploads `atlas()` when `atlasVersion()` changes.
class FontSet {
 public:
  static constexpr int kAtlasSize = 1024;

  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Loads every readable font of `paths`; false (with a message) when none loads.
  bool load(const std::vector<std::string>& paths, std::string* error);
  // Adds one more font behind the others, false with a message when it does not
  // load. The atlas starts over, so texts that missed its characters are laid
  // out again.
  bool add(const std::string& path, std::string* error);
  size_t fontCount() const { return fonts_.size(); }
  // Index of the first font with a glyph for `cp`, or -1.
  int fontFor(char32_t cp) const;

  // Lays `text` out at `pixelSize`, wrapped to the width of the box (x0, y0)-(x1, y1)
  // (none when it has no width), aligned inside it, vertically centred.
  // `wrap` false keeps each line whole however wide it runs.
  TextLayout layout(std::string_view text, float pixelSize, vec4 box, TextAlign align, bool wrap = true);

  // Lays `text` out as large as it fits inside `box`, down to `floorSize`: on one
  // line if it can, else wrapped; when neither fits, `shorter` (if any) the same
  // way; last, the full words wrapped at the floor, which may run over.
  struct Fitted {
    TextLayout layout;
    float pixelSize = 0.0f;
    bool shortened = false;
    bool fits = false;
  };
  Fitted fit(std::string_view text, std::string_view shorter, float pixelSize, float floorSize, vec4 box,
             TextAlign align);

  const std::vector<uint8_t>& atlas() const { return atlas_; }
  uint64_t atlasVersion() const { return atlasVersion_; }
  // Changes when the atlas starts over: layouts made before then are stale.
  uint64_t atlasEpoch() const { return atlasEpoch_; }

 private:
  struct Font;
  struct Glyph {
    bool ok = false;
    float x0, y0, x1, y1;  // box relative to the pen on the baseline, bucket pixels, y up
    float u0, v0, u1, v1;
    float advance;
  };
  const Glyph& glyph(int font, char32_t cp, int bucket);
  static std::unique_ptr<Font> read(const std::string& path);
  bool pack(int w, int h, int* x, int* y);
  void resetAtlas();

  std::vector<std::unique_ptr<Font>> fonts_;
  std::map<std::tuple<int, char32_t, int>, Glyph> glyphs_;
  std::vector<uint8_t> atlas_;
  uint64_t atlasVersion_ = 1;
  uint64_t atlasEpoch_ = 1;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

}  // namespace qh::render
