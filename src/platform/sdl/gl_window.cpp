#include "platform/sdl/gl_window.hpp"

#include <cstdio>
#include <cstring>

#include "render/gl.hpp"

namespace qh::desktop {

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // SDL's video system and the GL driver stay up until the process ends:
  // unloading Mesa at exit frees nothing the system would not, and its
  // teardown leaves allocations behind that hide real leaks in our checks.
}

bool GlWindow::open(const WindowConfig& config, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
  };
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  // Ask for GLES through EGL on X11 too: the same context kind everywhere.
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("could not start the video system (no display?)");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Our own hold on the GL driver, loaded for the ES profile asked above: it
  // stays until the process ends, so closing the window does not unload it mid-exit.
  if (SDL_GL_LoadLibrary(nullptr) != 0) return fail("could not load the OpenGL ES driver");
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, flags);
  if (!window_) return fail("could not open a window");
  SDL_SetWindowMinimumSize(window_, 320, 240);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail("could not get an OpenGL ES 3.0 context (is a GL driver such as Mesa installed?)");
  if (SDL_GL_MakeCurrent(window_, context_) != 0) return fail("could not use the OpenGL ES context");
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0;
  if (!version || std::sscanf(version, "OpenGL ES %d", &major) != 1 || major < 3) {
    if (error) *error = std::string("OpenGL ES 3.0 is needed, the driver offers ") + (version ? version : "nothing");
    return false;
  }
  if (config.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!config.vsync) SDL_GL_SetSwapInterval(0);
  return true;
}

void GlWindow::drawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(window_, w, h); }
void GlWindow::windowSize(int* w, int* h) const { SDL_GetWindowSize(window_, w, h); }

float GlWindow::dpi() const {
  float ddpi = 0;
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) ddpi = 96.0f;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  windowSize(&ww, &wh);
  drawableSize(&dw, &dh);
  // On high-DPI screens the drawable has more pixels than the window has points.
  if (ww > 0 && dw > ww) ddpi *= static_cast<float>(dw) / static_cast<float>(ww);
  return ddpi;
}

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::toggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace qh::desktop
