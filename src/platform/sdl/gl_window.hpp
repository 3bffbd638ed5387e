#pragma once
#include <SDL.h>

#include <string>

namespace qh::desktop {

struct WindowConfig {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;  // offscreen pictures and tests
  bool vsync = true;
  std::string title = "Quayholm";
};

// An SDL window with an OpenGL ES 3.0 context made current.
class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // False with a message a player can act on (no display, no OpenGL ES 3).
  bool open(const WindowConfig& config, std::string* error);
  SDL_Window* window() const { return window_; }
  void drawableSize(int* w, int* h) const;
  void windowSize(int* w, int* h) const;
  float dpi() const;
  void swap();
  void toggleFullscreen();

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace qh::desktop
