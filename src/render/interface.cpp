/*
 * Walks the canvases into one vertex list, cuts it into runs that share a texture and a mode, and
 * draws those runs in the order they were added. Walk order is paint order: rain first, then
 * canvases by sort order, each parent before its children. A collecting pass has to come before
 * draw(), because it fills the vertices and commands and lays out the labels that draw() relies on
 * when it uploads the glyph atlas. collectUi() starts from empty lists, so one frame may run it
 * several times: for the held-frame key, after a late font is read, and after palette images are
 * drawn.
 */
#include "render/interface.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "render/shaders.hpp"

namespace qh::render {

InterfacePass::~InterfacePass() {
  // Zero means the object was never made, so a pass whose setup never ran makes no GL call here.
  if (uiProgram) glDeleteProgram(uiProgram);
  if (uiVao) glDeleteVertexArrays(1, &uiVao);
  if (uiVbo) glDeleteBuffers(1, &uiVbo);
  if (atlasTex) glDeleteTextures(1, &atlasTex);
}

bool InterfacePass::linkProgram(std::string* error) {
  // The render:: prefix picks the free function; without it the name would find this member, which
  // takes other arguments.
  uiProgram = render::linkProgram(shaders::kUiVertex, shaders::kUiFragment, "", error);
  if (!uiProgram) return false;
  uiScreen = glGetUniformLocation(uiProgram, "uScreen");
  uiMode = glGetUniformLocation(uiProgram, "uMode");
  uiTex = glGetUniformLocation(uiProgram, "uTex");
  return true;
}

// Meant to run once: a second call would overwrite the GL names and leak the first objects.
void InterfacePass::makeBuffers() {
  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  // 32 bytes a vertex: position at byte 0, uv at 8, colour at 16. quad(), the rain loop in
  // collectUi() and every division by 8 depend on this layout.
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  glGenTextures(1, &atlasTex);
  glBindTexture(GL_TEXTURE_2D, atlasTex);
  // The default minifying filter wants mipmaps, and this texture has none; it would be incomplete
  // without this line.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Reserves storage only; draw() fills it once the fonts' atlas version differs from the one
  // held.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontSet::kAtlasSize, FontSet::kAtlasSize, 0, GL_RED,
               GL_UNSIGNED_BYTE, nullptr);
}

void InterfacePass::quad(vec4 r, vec4 uv, Color c) {
  const float v[6][4] = {{r.x, r.y, uv.x, uv.y}, {r.z, r.y, uv.z, uv.y}, {r.z, r.w, uv.z, uv.w},
                         {r.x, r.y, uv.x, uv.y}, {r.z, r.w, uv.z, uv.w}, {r.x, r.w, uv.x, uv.w}};
  for (auto& p : v) uiVerts.insert(uiVerts.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a});
}

// Nine quads: the corners keep their size, the edges stretch one way, the
// middle both. A rect smaller than its margins shrinks them evenly.
void InterfacePass::slicedQuads(vec4 r, const Sprite& s, vec2 pixelsPerTexel, Color c) {
  // Texels the sprite covers, taken as positive sizes. The uv step below keeps its sign, so a
  // mirrored sprite still measures its borders inward.
  const vec2 texels(static_cast<float>(s.texture->width) * std::abs(s.uv.z - s.uv.x),
                    static_cast<float>(s.texture->height) * std::abs(s.uv.w - s.uv.y));
  vec4 m = s.border * vec4(pixelsPerTexel.x, pixelsPerTexel.y, pixelsPerTexel.x, pixelsPerTexel.y);
  const float w = r.z - r.x, h = r.w - r.y;
  // With margins of 10 and 10 in a width of 16, both become 8. The middle column is then empty and
  // the loop below skips it.
  if (m.x + m.z > w) m.x = m.z = w * 0.5f;
  if (m.y + m.w > h) m.y = m.w = h * 0.5f;
  const float xs[4] = {r.x, r.x + m.x, r.z - m.z, r.z};
  const float ys[4] = {r.y, r.y + m.y, r.w - m.w, r.w};
  const vec2 uvPerTexel = texels.x > 0.0f && texels.y > 0.0f
                              ? vec2((s.uv.z - s.uv.x) / texels.x, (s.uv.w - s.uv.y) / texels.y)
                              : vec2(0.0f);
  // Borders are in texels here: uv 0 to 1 over 64 texels with borders of 16 gives 0, 0.25, 0.75,
  // 1. Shrunk margins still show the whole border, squeezed.
  const float us[4] = {s.uv.x, s.uv.x + s.border.x * uvPerTexel.x, s.uv.z - s.border.z * uvPerTexel.x, s.uv.z};
  const float vs[4] = {s.uv.y, s.uv.y + s.border.y * uvPerTexel.y, s.uv.w - s.border.w * uvPerTexel.y, s.uv.w};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
        quad(vec4(xs[i], ys[j], xs[i + 1], ys[j + 1]), vec4(us[i], vs[j], us[i + 1], vs[j + 1]), c);
}

// Call it after the quads are added, with the vertex count from before them. Quads of 6 vertices
// at 0 and at 6 with the same texture and mode become one run of 12; another texture in between
// starts a new run, which keeps the paint order.
void InterfacePass::command(GLuint tex, int mode, size_t firstVertex) {
  auto first = static_cast<GLint>(firstVertex);
  auto count = static_cast<GLsizei>(uiVerts.size() / 8 - firstVertex);
  if (count == 0) return;
  if (!uiCommands.empty() && uiCommands.back().texture == tex && uiCommands.back().mode == mode &&
      uiCommands.back().first + uiCommands.back().count == first)
    uiCommands.back().count += count;
  else
    uiCommands.push_back({tex, mode, first, count});
}

const InterfacePass::CachedText& InterfacePass::textQuads(const UIText& t, const std::string& text,
                                                         const std::string& shorter, float px, float floorPx,
                                                         vec4 box) {
  // The label's address is only a key and is never followed. The comparison below covers the
  // layout's inputs, so a new label at an old address is laid out again if they differ. Colour is
  // left out because uiElement() applies it to each quad.
  CachedText& c = texts[&t];
  c.lastUsed = gpu.frame;
  if (c.text != text || c.shorter != shorter || c.px != px || c.floorPx != floorPx || c.box != box ||
      c.align != t.align || c.atlasEpoch != fonts.atlasEpoch() || c.quads.empty()) {
    c.text = text;
    c.shorter = shorter;
    c.px = px;
    c.floorPx = floorPx;
    c.box = box;
    c.align = t.align;
    FontSet::Fitted laid = fonts.fit(text, shorter, px, floorPx, box, t.align);
    c.quads = std::move(laid.layout.quads);
    c.missing = laid.layout.missing;
    // Read after fit(), so the entry carries the epoch its quads ended up with.
    c.atlasEpoch = fonts.atlasEpoch();
  }
  return c;
}

bool InterfacePass::lateFontForLocale(Engine& e) const {
  // The service is checked before localization() is used, and the index below before it is
  // applied, since no locale may be selected.
  if (!lateFont || lateFont->tried || !lateFont->forLocale || !e.services().localization) return false;
  Localization& l = e.localization();
  const int i = l.selectedLocale();
  const auto& all = l.locales();
  return i >= 0 && i < static_cast<int>(all.size()) && lateFont->forLocale(all[static_cast<size_t>(i)].code);
}

// True when the late font was read just now: the atlas started over.
bool InterfacePass::readLateFont() {
  if (!lateFont || lateFont->tried) return false;
  // A font not ready yet leaves `tried` unset, so a later frame asks again. Once reading starts,
  // `tried` is set first, and a failure is reported once instead of every frame.
  if (lateFont->ready && !lateFont->ready()) return false;
  lateFont->tried = true;
  std::string error;
  if (fonts.add(lateFont->path, &error)) return true;
  std::fprintf(stderr, "Quayholm: %s; some labels lack characters\n", error.c_str());
  return false;
}

void InterfacePass::uiElement(GameObject& o, float sx, float sy, float canvasScale, float canvasLossyY,
                              FrameStats& stats) {
  const uint8_t k = kinds.kindsOf(o);
  if (k & ComponentKinds::kRect) {
    vec4 r = kinds.first<UIRect>(o, ComponentKinds::kRect)->screenRect();
    r = vec4(r.x * sx, r.y * sy, r.z * sx, r.w * sy);
    // An empty rect hides only this object's own image and label; its children are still walked at
    // the end.
    bool visible = r.z - r.x > 0.0f && r.w - r.y > 0.0f;
    auto* img = (k & ComponentKinds::kImage) ? kinds.first<UIImage>(o, ComponentKinds::kImage) : nullptr;
    if (img && img->enabled && visible && img->shadow && img->shadow->texture && img->shadow->texture->width > 0) {
      // Under the card, grown by the spread and moved by the offset, as the card scales.
      const float scale = canvasLossyY != 0.0f ? std::abs(o.lossyScale().y / canvasLossyY) : 1.0f;
      // Canvas units to target pixels, with the object's scale taken relative to its canvas. This
      // k hides the component mask of the same name inside this block only; the mask is used again
      // for the label.
      const vec2 k = canvasScale * scale * vec2(sx, sy);
      const vec2 grow = img->shadowSpread * k, move = img->shadowOffset * k;
      const vec4 under(r.x - grow.x + move.x, r.y - grow.y + move.y, r.z + grow.x + move.x, r.w + grow.y + move.y);
      size_t firstVertex = uiVerts.size() / 8;
      const Sprite& sh = *img->shadow;
      slicedQuads(under, sh, sh.borderUnits * k, Color(1, 1, 1, img->color.a));
      command(gpu.texture(*sh.texture), 1, firstVertex);
    }
    if (img && img->enabled && visible && img->color.a > 0.0f) {
      size_t firstVertex = uiVerts.size() / 8;
      Sprite* s = img->sprite.get();
      if (s && s->model && !gpu.drawn(*s)) {
        // Left out of this pass. Two images may list the same sprite twice, so drawUi() asks
        // gpu.drawn() again before each bake.
        pending.push_back(s);
      } else if (s && s->texture && s->texture->width > 0) {
        if (s->border != vec4(0.0f))
          slicedQuads(r, *s, canvasScale * s->borderUnits * vec2(sx, sy), img->color);
        else
          quad(r, s->uv, img->color);
        command(gpu.texture(*s->texture), 1, firstVertex);
      } else {
        // No usable texture: a flat rect in the image's colour, with texture 0 so that
        // neighbouring flat rects can join into one run.
        quad(r, vec4(0, 0, 1, 1), img->color);
        command(0, 0, firstVertex);
      }
      ++stats.uiElementsDrawn;
    }
    auto* txt = (k & ComponentKinds::kText) ? kinds.first<UIText>(o, ComponentKinds::kText) : nullptr;
    if (txt && txt->enabled && visible && txt->color.a > 0.0f) {
      std::string s = txt->displayed();
      float scale = canvasLossyY != 0.0f ? std::abs(o.lossyScale().y / canvasLossyY) : 1.0f;
      float px = txt->fontSize * canvasScale * scale * sy;
      if (!s.empty() && px >= 1.0f) {
        size_t firstVertex = uiVerts.size() / 8;
        // Without a smallest size the floor equals the wanted size, which leaves no range to
        // shrink in.
        const float floorPx = txt->smallest > 0.0f ? txt->smallest * canvasScale * scale * sy : px;
        const CachedText& laid = textQuads(*txt, s, txt->shorter(), px, floorPx, r);
        for (const auto& g : laid.quads)
          quad(vec4(g.x0, g.y0, g.x1, g.y1), vec4(g.u0, g.v0, g.u1, g.v1), txt->color);
        stats.glyphsMissing += laid.missing;
        command(atlasTex, 2, firstVertex);
        ++stats.uiElementsDrawn;
      }
    }
  }
  for (auto* ch : o.children())
    if (ch->activeSelf()) uiElement(*ch, sx, sy, canvasScale, canvasLossyY, stats);
}

void InterfacePass::collectUi(Engine& e, int w, int h, FrameStats& stats) {
  // Counts restart along with the lists, so a repeated walk does not count its elements twice.
  uiVerts.clear();
  uiCommands.clear();
  pending.clear();
  stats.uiElementsDrawn = 0;
  stats.glyphsMissing = 0;
  const Screen& scr = e.screen();
  // Screen units to target pixels: a screen 1280 wide on a target of 640 gives 0.5.
  float sx = scr.width > 0 ? static_cast<float>(w) / static_cast<float>(scr.width) : 1.0f;
  float sy = scr.height > 0 ? static_cast<float>(h) / static_cast<float>(scr.height) : 1.0f;
  // Rain over the town and under the interface.
  rainStreaks(e.renderSettings.rain, e.time(), w, h, rain);
  // Streaks move with time and land in the same vertices, so they also enter the key that
  // putHeldKey() builds.
  if (!rain.empty()) {
    const size_t firstVertex = uiVerts.size() / 8;
    for (const RainStreak& r : rain) {
      const Color c(0.86f, 0.9f, 0.97f, r.alpha);
      for (int k : {0, 1, 2, 0, 2, 3})
        uiVerts.insert(uiVerts.end(), {r.corner[k].x, r.corner[k].y, 0.0f, 0.0f, c.r, c.g, c.b, c.a});
    }
    command(0, 0, firstVertex);
  }
  for (auto& [order, o] : canvasRoots)
    uiElement(*o, sx, sy, kinds.first<Canvas>(*o, ComponentKinds::kCanvas)->scaleFactor(), o->lossyScale().y, stats);
}

void InterfacePass::sortCanvases() {
  // Stable, so canvases of equal order keep the order of the scene walk, and sorting again in the
  // same frame changes nothing.
  std::stable_sort(canvasRoots.begin(), canvasRoots.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

void InterfacePass::collect(Engine& e, int w, int h, FrameStats& stats) {
  sortCanvases();
  auto t0 = std::chrono::steady_clock::now();
  if (lateFontForLocale(e)) readLateFont();
  collectUi(e, w, h, stats);
  // A character no font had: the late font is read the moment it can be, so
  // even a single picture shows the label whole.
  if (stats.glyphsMissing > 0 && readLateFont()) collectUi(e, w, h, stats);
  // Added to the time prepareScene() already counted for the scene.
  stats.collectMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void InterfacePass::draw(int w, int h, FrameStats& stats) {
  if (uiCommands.empty()) return;
  // Checked after collecting, since laying out labels may have changed the atlas. The whole atlas
  // is sent, not just the changed part.
  if (atlasVersion != fonts.atlasVersion()) {
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontSet::kAtlasSize, FontSet::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                    fonts.atlas().data());
    atlasVersion = fonts.atlasVersion();
  }
  glViewport(0, 0, w, h);
  // Depth plays no part here; the order of the commands alone decides what covers what.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram);
  glUniform2f(uiScreen, static_cast<float>(w), static_cast<float>(h));
  glUniform1i(uiTex, 0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(float)), uiVerts.data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const auto& c : uiCommands) {
    glUniform1i(uiMode, c.mode);
    glBindTexture(GL_TEXTURE_2D, c.texture);
    glDrawArrays(GL_TRIANGLES, c.first, c.count);
    ++stats.drawCalls;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  // glClear obeys the depth mask, so leaving it off could keep a later clear from touching depth.
  glDepthMask(GL_TRUE);
}

bool InterfacePass::putHeldKey(Engine& e, int w, int h, std::vector<unsigned char>& key) {
  sortCanvases();
  // Local counts, so this trial walk leaves the frame's statistics alone.
  FrameStats ui;
  if (lateFontForLocale(e)) return false;
  collectUi(e, w, h, ui);
  if (!pending.empty() || ui.glyphsMissing > 0) return false;
  // Raw bytes can stand for the picture because floats and the four 32-bit fields of a command
  // leave no padding. Each refusal comes before this point, so a false result adds nothing to the
  // key.
  key.insert(key.end(), reinterpret_cast<const unsigned char*>(uiVerts.data()),
             reinterpret_cast<const unsigned char*>(uiVerts.data() + uiVerts.size()));
  key.insert(key.end(), reinterpret_cast<const unsigned char*>(uiCommands.data()),
             reinterpret_cast<const unsigned char*>(uiCommands.data() + uiCommands.size()));
  // The same quads would look different if the atlas behind their uvs changed.
  const uint64_t atlas = fonts.atlasVersion();
  key.insert(key.end(), reinterpret_cast<const unsigned char*>(&atlas),
             reinterpret_cast<const unsigned char*>(&atlas + 1));
  return true;
}

void InterfacePass::evict() {
  // `lastUsed` is copied from the same rising frame counter, so the difference cannot go below
  // zero. This also drops entries whose labels no longer exist.
  std::erase_if(texts, [this](const auto& entry) { return gpu.frame - entry.second.lastUsed > kEvictAfterFrames; });
}

}  // namespace qh::render
