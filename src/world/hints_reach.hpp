#pragma once
#include <cstdint>

namespace qh::world {

// What the main interface, the hint pointers and the tutorial need from the rest
// of the game: the click, the camera and the drag flag the interface's slide
// stops and starts, the palette it closes, and the figures and the tool a hint
// or the tutorial's next step waits for.
struct HintsReach {
  virtual ~HintsReach() = default;
  virtual void makeSoundClic() = 0;
  virtual void closePalette() = 0;
  // The camera rig's pan and pinch, off while a panel is open.
  virtual void setCameraEnabled(bool enabled) = 0;
  virtual void setImmobile(bool immobile) = 0;
  virtual int taxes() const = 0;
  virtual int crowns() const = 0;
  // The tool's cell code, and whether the select tool is in hand.
  virtual uint8_t type() const = 0;
  virtual bool select() const = 0;
};

}  // namespace qh::world
