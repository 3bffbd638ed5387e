#pragma once
#include "world/town_grid.hpp"

namespace qh::world {

// What the town needs that other parts of the game own: the tool the player
// holds, whether a tap is for building at all, the gold and crowns a piece
// binds, the hints a refused tap points, and the sounds of a build. The
// controller implements it.
struct TownReach {
  virtual ~TownReach() = default;

  // The tool: the code a tap places (cell::empty for the delete tool), its
  // colour and special, the side the camera looks from, the select tool.
  virtual CellCode type() const = 0;
  virtual uint8_t color() const = 0;
  virtual uint8_t special() const = 0;
  virtual uint8_t rotation() const = 0;
  virtual bool select() const = 0;
  // A special dresses one block only: a block took it.
  virtual void specialSpent() = 0;

  // A tap on the town is for building only when the finger is off the
  // interface, did not drag the camera, and is not spent outside the town (a
  // visit, photo mode).
  virtual bool pointerOverInterface() const = 0;
  virtual bool immobile() const = 0;
  virtual bool tapSpentOutsideTown() = 0;

  // The figures: each piece binds a crown and 1000 gold. A count that is not
  // zero comes back to the town as a change to settle (Town::townChanged).
  virtual void calculateCrowns(int n) = 0;
  virtual bool checkGold() const = 0;
  virtual bool checkCrowns() const = 0;
  virtual void colectGold() = 0;
  virtual int crowns() const = 0;
  virtual int maxCrowns() const = 0;
  virtual int goldTotal() const = 0;
  virtual int goldCost() const = 0;
  // No piece counted: the rebuild that follows counts them all again.
  virtual void resetCrowns() = 0;

  // The hints a refused tap shows.
  virtual void movePointerGold() = 0;
  virtual void movePointerDiamonds() = 0;

  virtual void makeSoundBuild() = 0;
  virtual void makeSoundDestroy() = 0;
};

}  // namespace qh::world
