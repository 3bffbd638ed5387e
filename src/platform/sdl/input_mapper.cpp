#include "platform/sdl/input_mapper.hpp"

#include <algorithm>

namespace qh::desktop {

void InputMapper::setSizes(int windowW, int windowH, int drawableW, int drawableH) {
  windowW_ = std::max(windowW, 1);
  windowH_ = std::max(windowH, 1);
  drawableW_ = std::max(drawableW, 1);
  drawableH_ = std::max(drawableH, 1);
}

vec2 InputMapper::fromWindow(float x, float y) const {
  float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
  float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
  return {x * sx, static_cast<float>(drawableH_) - y * sy};
}

vec2 InputMapper::fromNormalized(float x, float y) const {
  return {x * static_cast<float>(drawableW_), (1.0f - y) * static_cast<float>(drawableH_)};
}

WindowAction InputMapper::handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_QUIT:
      return WindowAction::Quit;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        return WindowAction::Resized;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
        // A press that leaves with the focus must not turn into a tap later.
        input.fingerCancel(kMouseFinger);
        mouseDown_ = false;
      }
      return WindowAction::None;
    case SDL_MOUSEBUTTONDOWN:
      // Touch screens also send mouse events; the finger events already count.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_)
        return WindowAction::None;
      mouse_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      input.fingerDown(kMouseFinger, mouse_);
      mouseDown_ = true;
      return WindowAction::None;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return WindowAction::None;
      mouse_ = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      if (mouseDown_) input.fingerMove(kMouseFinger, mouse_);
      else input.pointerMove(mouse_);
      return WindowAction::None;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
        return WindowAction::None;
      mouse_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      input.fingerUp(kMouseFinger, mouse_);
      mouseDown_ = false;
      return WindowAction::None;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return WindowAction::None;
      float y = static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      pendingWheel_ += y;
      return WindowAction::None;
    }
    case SDL_FINGERDOWN: {
      int id = nextFinger_++;
      if (nextFinger_ >= kPinchFingerA) nextFinger_ = 1;
      fingers_[e.tfinger.fingerId] = id;
      input.fingerDown(id, fromNormalized(e.tfinger.x, e.tfinger.y));
      return WindowAction::None;
    }
    case SDL_FINGERMOTION: {
      auto it = fingers_.find(e.tfinger.fingerId);
      if (it != fingers_.end()) input.fingerMove(it->second, fromNormalized(e.tfinger.x, e.tfinger.y));
      return WindowAction::None;
    }
    case SDL_FINGERUP: {
      auto it = fingers_.find(e.tfinger.fingerId);
      if (it != fingers_.end()) {
        input.fingerUp(it->second, fromNormalized(e.tfinger.x, e.tfinger.y));
        fingers_.erase(it);
      }
      return WindowAction::None;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.repeat) return WindowAction::None;
      const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      if (ctrl && (e.key.keysym.sym == SDLK_z || e.key.keysym.sym == SDLK_y)) {
        if (!down) return WindowAction::None;
        return e.key.keysym.sym == SDLK_y || shift ? WindowAction::Redo : WindowAction::Undo;
      }
      switch (e.key.keysym.sym) {
        case SDLK_F11: return down ? WindowAction::ToggleFullscreen : WindowAction::None;
        case SDLK_q:
        case SDLK_LEFT: return down ? WindowAction::RotateLeftDown : WindowAction::RotateLeftUp;
        case SDLK_e:
        case SDLK_RIGHT: return down ? WindowAction::RotateRightDown : WindowAction::RotateRightUp;
        default: return WindowAction::None;
      }
    }
    default:
      return WindowAction::None;
  }
}

void InputMapper::beginFrame(Input& input) {
  vec2 a{-kPinchHalfSpan, 0.0f};
  switch (pinchStage_) {
    case 0:
      // One pinch at a time, and never under a held mouse button or real fingers.
      if (pendingWheel_ == 0.0f || mouseDown_ || !fingers_.empty()) return;
      pinchSteps_ = std::clamp(pendingWheel_, -5.0f, 5.0f);
      pendingWheel_ = 0;
      pinchCenter_ = mouse_;
      input.fingerDown(kPinchFingerA, pinchCenter_ + a);
      input.fingerDown(kPinchFingerB, pinchCenter_ - a);
      pinchStage_ = 1;
      return;
    case 1: {
      // Wheel up zooms in, as fingers moving apart do.
      vec2 spread{0.5f * kPinchPixelsPerStep * pinchSteps_, 0.0f};
      input.fingerMove(kPinchFingerA, pinchCenter_ + a - spread);
      input.fingerMove(kPinchFingerB, pinchCenter_ - a + spread);
      pinchStage_ = 2;
      return;
    }
    default: {
      vec2 spread{0.5f * kPinchPixelsPerStep * pinchSteps_, 0.0f};
      input.fingerUp(kPinchFingerA, pinchCenter_ + a - spread);
      input.fingerUp(kPinchFingerB, pinchCenter_ - a + spread);
      pinchStage_ = 0;
      return;
    }
  }
}

}  // namespace qh::desktop
