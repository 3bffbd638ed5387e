#include "render/gl_fixture.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "content/models.hpp"
#include "platform/sdl/gl_window.hpp"

namespace qh::test {

Rgb Picture::at(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

namespace {
struct Gl {
  desktop::GlWindow window;
  render::Renderer renderer;
  bool ok = false;
  std::string why;
};

Gl& gl() {
  // Kept until the process ends: tearing the GL driver down at exit only
  // leaves the leak checker with the driver's own allocations to report.
  static Gl* g = [] {
    // Running the program by hand without a display still works.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto* p = new Gl();
    desktop::WindowConfig cfg;
    cfg.width = 64;
    cfg.height = 64;
    cfg.hidden = true;
    cfg.vsync = false;
    p->ok = p->window.open(cfg, &p->why) && p->renderer.init(&p->why);
    return p;
  }();
  return *g;
}
}  // namespace

render::Renderer* sharedRenderer(std::string* why) {
  Gl& g = gl();
  if (!g.ok && why) *why = g.why;
  return g.ok ? &g.renderer : nullptr;
}

Picture renderPicture(Engine& engine, render::FrameStats* stats) {
  Picture pic;
  auto* r = sharedRenderer(nullptr);
  if (!r) return pic;
  pic.width = engine.screen().width;
  pic.height = engine.screen().height;
  render::RenderTarget target;
  std::string err;
  if (!target.create(pic.width, pic.height, &err)) {
    ADD_FAILURE() << err;
    return pic;
  }
  r->render(engine, target.framebuffer(), pic.width, pic.height);
  if (stats) *stats = r->stats();
  pic.rgba = r->readPixels(target.framebuffer(), pic.width, pic.height);
  return pic;
}

SeenPaint paintAround(const Picture& pic, vec2 p, int radius) {
  // Chromaticity: a colour divided by its brightest channel, so light and shade drop out.
  auto chroma = [](vec3 c) { return c / std::max({c.r, c.g, c.b, 1e-4f}); };
  vec3 sum(0.0f);
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      Rgb c = pic.at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
      sum += vec3(c.r, c.g, c.b);
    }
  SeenPaint s;
  s.mean = sum / static_cast<float>((2 * radius + 1) * (2 * radius + 1));
  const vec3 seen = chroma(s.mean);
  float best = 1e9f;
  for (int i = 0; i < 12; ++i) {
    const Color& m = content::materials().colors[static_cast<size_t>(i)]->color;
    float d = glm::length(seen - chroma(vec3(m.r, m.g, m.b)));
    if (d < best) best = d, s.nearest = i;
  }
  return s;
}

}  // namespace qh::test
