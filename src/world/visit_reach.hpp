#pragma once
#include <string>
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "world/town_grid.hpp"

namespace qh::world {

// What sharing, visiting, photo mode and the album need that other parts of the
// game own: the sounds, the main interface and the panel convention, the
// player's language and sound a visit carries along, the camera rig that frames
// a visited town, and the town itself. The controller implements it.
struct VisitReach {
  using GO = Handle<GameObject>;

  virtual ~VisitReach() = default;

  // Sounds.
  virtual void makeSoundClic() = 0;
  virtual void makeSoundBuy() = 0;

  // The main interface, the tutorial's hand, the open palette, and the panel
  // convention the album opens and closes by.
  virtual void showMainPanels(bool shown) = 0;
  virtual GO tutorial() const = 0;
  virtual void closePalette() = 0;
  virtual Sequence showSubPanel(GO panel) = 0;
  virtual void hidePanel(const GO& panel) = 0;
  virtual void openObject(const GO& obj, double time) = 0;
  virtual Sequence disableObject(GO obj, double time) = 0;

  // The language and sound of the player's own game, which a visit keeps.
  virtual void setLanguage(int language) = 0;
  virtual void getLanguage() = 0;  // the device's language, as a first start takes it
  virtual void setSound(bool on) = 0;

  // The camera's rig, the object its mover sits on; empty before the scene has one.
  virtual GO cameraRig() = 0;

  // The town grid: a visit shows the shared town in it, a share reads it.
  virtual TownGrid& townGrid() = 0;
  // The town as it stands as a .glb; empty with the reason when it failed.
  virtual std::vector<unsigned char> townModel(std::string* error) = 0;
};

}  // namespace qh::world
