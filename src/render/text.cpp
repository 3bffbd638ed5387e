#include "render/text.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace qh::render {

std::vector<std::string> defaultFontPaths() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", cjkFontPath()};
}

std::string cjkFontPath() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

bool localeNeedsCjk(std::string_view code) {
  const std::string_view lang = code.substr(0, code.find('-'));
  return lang == "zh" || lang == "ja" || lang == "ko";
}

std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool bad = false;
    for (int k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc >> 6) != 0x2) bad = true;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (bad) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

struct FontSet::Font {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

namespace {
constexpr int kBuckets[] = {16, 24, 32, 48, 64, 96, 128};

int bucketFor(float px) {
  for (int b : kBuckets)
    if (static_cast<float>(b) >= px) return b;
  return kBuckets[std::size(kBuckets) - 1];
}

// Chinese, Japanese and Korean text may break between any two characters.
bool breaksAnywhere(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}
}  // namespace

FontSet::FontSet() : atlas_(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0) {}
FontSet::~FontSet() = default;

std::unique_ptr<FontSet::Font> FontSet::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto f = std::make_unique<Font>();
  f->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (f->data.empty()) return nullptr;
  int offset = stbtt_GetFontOffsetForIndex(f->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->info, f->data.data(), offset)) return nullptr;
  return f;
}

bool FontSet::load(const std::vector<std::string>& paths, std::string* error) {
  for (const auto& p : paths)
    if (auto f = read(p)) fonts_.push_back(std::move(f));
  if (fonts_.empty()) {
    if (error) {
      std::string list;
      for (const auto& p : paths) list += "\n  " + p;
      *error = "no usable font found; looked for:" + list +
               "\n(install the packages fonts-dejavu-core and fonts-wqy-microhei)";
    }
    return false;
  }
  return true;
}

bool FontSet::add(const std::string& path, std::string* error) {
  auto f = read(path);
  if (!f) {
    if (error) *error = "the font " + path + " could not be read";
    return false;
  }
  fonts_.push_back(std::move(f));
  resetAtlas();
  return true;
}

int FontSet::fontFor(char32_t cp) const {
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (stbtt_FindGlyphIndex(&fonts_[i]->info, static_cast<int>(cp)) != 0) return static_cast<int>(i);
  return -1;
}

void FontSet::resetAtlas() {
  glyphs_.clear();
  std::fill(atlas_.begin(), atlas_.end(), 0);
  shelfX_ = shelfY_ = shelfH_ = 0;
  ++atlasVersion_;
  ++atlasEpoch_;
}

bool FontSet::pack(int w, int h, int* x, int* y) {
  if (w > kAtlasSize || h > kAtlasSize) return false;
  if (shelfX_ + w > kAtlasSize) {
    shelfY_ += shelfH_;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h > kAtlasSize) return false;
  *x = shelfX_;
  *y = shelfY_;
  shelfX_ += w;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const FontSet::Glyph& FontSet::glyph(int font, char32_t cp, int bucket) {
  auto key = std::make_tuple(font, cp, bucket);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g{};
  const auto& info = fonts_[static_cast<size_t>(font)]->info;
  float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(bucket));
  int gi = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&info, gi, &adv, &lsb);
  g.advance = static_cast<float>(adv) * scale;
  int bx0, by0, bx1, by1;
  stbtt_GetGlyphBitmapBox(&info, gi, scale, scale, &bx0, &by0, &bx1, &by1);
  int w = bx1 - bx0, h = by1 - by0;
  if (w > 0 && h > 0) {
    int ax, ay;
    if (!pack(w + 2, h + 2, &ax, &ay)) {
      // Full: start over with an empty atlas; the glyphs laid out so far this
      // frame are drawn from the old texture, which the renderer still holds.
      resetAtlas();
      if (!pack(w + 2, h + 2, &ax, &ay)) return glyphs_[key] = g;
    }
    // stb draws rows top-down; the atlas keeps them top-down too and the quad's
    // v coordinates follow.
    stbtt_MakeGlyphBitmap(&info, &atlas_[static_cast<size_t>(ay + 1) * kAtlasSize + static_cast<size_t>(ax + 1)],
                          w, h, kAtlasSize, scale, scale, gi);
    ++atlasVersion_;
    float inv = 1.0f / kAtlasSize;
    g.u0 = static_cast<float>(ax + 1) * inv;
    g.u1 = static_cast<float>(ax + 1 + w) * inv;
    g.v0 = static_cast<float>(ay + 1 + h) * inv;  // bottom of the glyph
    g.v1 = static_cast<float>(ay + 1) * inv;      // top
    g.x0 = static_cast<float>(bx0);
    g.x1 = static_cast<float>(bx1);
    g.y0 = static_cast<float>(-by1);
    g.y1 = static_cast<float>(-by0);
    g.ok = true;
  }
  return glyphs_[key] = g;
}

TextLayout FontSet::layout(std::string_view text, float pixelSize, vec4 box, TextAlign align, bool wrap) {
  TextLayout out;
  if (fonts_.empty() || pixelSize <= 0.0f) return out;
  int bucket = bucketFor(pixelSize);
  float k = pixelSize / static_cast<float>(bucket);
  float maxWidth = wrap ? box.z - box.x : 0.0f;

  struct Item {
    char32_t cp;
    int font;
    float adv;
  };
  std::vector<std::vector<Item>> lines(1);
  float curW = 0;
  int breakHead = -1, breakTail = -1;  // where the current line may split
  auto newLine = [&] {
    lines.emplace_back();
    curW = 0;
    breakHead = breakTail = -1;
  };
  for (char32_t cp : decodeUtf8(text)) {
    if (cp == '\r') continue;
    if (cp == '\n') {
      newLine();
      continue;
    }
    int f = fontFor(cp);
    if (f < 0) {
      ++out.missing;
      continue;
    }
    float adv = glyph(f, cp, bucket).advance * k;
    auto& cur = lines.back();
    if (maxWidth > 0 && curW + adv > maxWidth && !cur.empty()) {
      if (cp == ' ') {
        newLine();
        continue;
      }
      if (breaksAnywhere(cp)) {
        newLine();
      } else if (breakHead >= 0) {
        std::vector<Item> tail(cur.begin() + breakTail, cur.end());
        cur.resize(static_cast<size_t>(breakHead));
        newLine();
        for (auto& it : tail) {
          lines.back().push_back(it);
          curW += it.adv;
        }
      }
    }
    auto& line = lines.back();
    if (cp == ' ') {
      breakHead = static_cast<int>(line.size());
      breakTail = breakHead + 1;
    } else if (breaksAnywhere(cp)) {
      breakHead = breakTail = static_cast<int>(line.size());
    }
    line.push_back({cp, f, adv});
    curW += adv;
  }

  const auto& info = fonts_[0]->info;
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  float s = stbtt_ScaleForPixelHeight(&info, pixelSize);
  float ascent = static_cast<float>(asc) * s, descent = static_cast<float>(-desc) * s;
  float lineH = ascent + descent + static_cast<float>(gap) * s;
  const float height = lineH * static_cast<float>(lines.size());
  float centerY = 0.5f * (box.y + box.w);
  float baseline = centerY + 0.5f * height - ascent;
  for (auto& line : lines) {
    float w = 0;
    size_t n = line.size();
    while (n > 0 && line[n - 1].cp == ' ') --n;
    for (size_t i = 0; i < n; ++i) w += line[i].adv;
    float pen = align == TextAlign::Left ? box.x
                : align == TextAlign::Right ? box.z - w
                                            : 0.5f * (box.x + box.z) - 0.5f * w;
    for (size_t i = 0; i < n; ++i) {
      const Glyph& g = glyph(line[i].font, line[i].cp, bucket);
      if (g.ok)
        out.quads.push_back({pen + g.x0 * k, baseline + g.y0 * k, pen + g.x1 * k, baseline + g.y1 * k,
                             g.u0, g.v0, g.u1, g.v1});
      pen += line[i].adv;
    }
    baseline -= lineH;
  }
  return out;
}

FontSet::Fitted FontSet::fit(std::string_view text, std::string_view shorter, float pixelSize, float floorSize,
                             vec4 box, TextAlign align) {
  auto inside = [&](const TextLayout& l) {
    for (const GlyphQuad& q : l.quads)
      if (q.x0 < box.x - 1.0f || q.x1 > box.z + 1.0f || q.y0 < box.y - 1.0f || q.y1 > box.w + 1.0f) return false;
    return true;
  };
  floorSize = std::min(floorSize > 0.0f ? floorSize : pixelSize, pixelSize);
  // Each try a twentieth smaller, and the floor itself last.
  std::vector<float> sizes;
  for (float px = pixelSize; px > floorSize; px *= 0.95f) sizes.push_back(px);
  sizes.push_back(floorSize);
  for (bool shortened : {false, true}) {
    const std::string_view words = shortened ? shorter : text;
    if (shortened && shorter.empty()) break;
    for (bool wrap : {false, true})
      for (float px : sizes) {
        TextLayout l = layout(words, px, box, align, wrap);
        if (inside(l)) return {std::move(l), px, shortened, true};
      }
  }
  return {layout(text, floorSize, box, align, true), floorSize, false, false};
}

}  // namespace qh::render
