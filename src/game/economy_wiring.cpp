/*
 * Carries the economy's requests to the subsystems that own the things it needs: sounds to the
 * ambience, panels and pointers to the hints, palettes to the tools, grids to the town. Nothing is
 * stored here, so each answer is the owner's state at the moment of the call.
 */
#include "game/economy_wiring.hpp"

#include "game/admin.hpp"

using namespace qh;
using world::Palette;

void EconomyWiring::makeSoundClic() { a.ambience.makeSoundClic(); }
void EconomyWiring::makeSoundGems() { a.ambience.makeSoundGems(); }
void EconomyWiring::playOneShot(const AudioClipRef& clip, float scale) { a.ambience.playOneShot(clip, scale); }
void EconomyWiring::showPanel(const GO& panel) { a.hints.showPanel(panel); }
void EconomyWiring::hidePanel(const GO& panel) { a.hints.hidePanel(panel); }
Sequence EconomyWiring::disableObject(GO obj, double time) { return a.hints.disableObject(obj, time); }
void EconomyWiring::openObject(const GO& obj, double time) { a.hints.openObject(obj, time); }

void EconomyWiring::hideGoldPointer() {
  // The pointer's handle may be empty, in which case there is nothing to hide.
  if (a.hints.pointerGold) a.hints.pointerGold->setActive(false);
}

void EconomyWiring::hideDiamondsPointer() {
  if (a.hints.pointerDiamonds) a.hints.pointerDiamonds->setActive(false);
}

void EconomyWiring::showLoading() {
  if (a.hints.PanelLoad) a.hints.PanelLoad->setActive(true);
}

bool EconomyWiring::visiting() const { return a.visit.visiting; }

// The colours are the answer after the switch, not inside it, so a value that matches no case also
// gets a valid list instead of running off the end of the function.
const std::vector<Handle<UIImage>>& EconomyWiring::paletteImages(Palette p) const {
  switch (p) {
    case Palette::walls: return a.tools.imageWalls;
    case Palette::windows: return a.tools.imageWindows;
    case Palette::roofs: return a.tools.imageRoofs;
    case Palette::ornaments: return a.tools.imageOrnaments;
    case Palette::specials1: return a.tools.imageSpecials1;
    case Palette::specials2: return a.tools.imageSpecials2;
    case Palette::colors: break;
  }
  return a.tools.imageColors;
}

// Follows the same cases as paletteImages; a new palette has to be added to both, or it falls
// through to the colours.
const std::vector<SpriteRef>& EconomyWiring::paletteSprites(Palette p) const {
  switch (p) {
    case Palette::walls: return a.tools.spriteWalls;
    case Palette::windows: return a.tools.spriteWindows;
    case Palette::roofs: return a.tools.spriteRoofs;
    case Palette::ornaments: return a.tools.spriteOrnaments;
    case Palette::specials1: return a.tools.spriteSpecials1;
    case Palette::specials2: return a.tools.spriteSpecials2;
    case Palette::colors: break;
  }
  return a.tools.spriteColors;
}

const std::vector<SpriteRef>& EconomyWiring::roofColourSprites() const { return a.tools.spriteColorsR; }
bool EconomyWiring::colorRoof() const { return a.tools.colorRoof; }
void EconomyWiring::townChanged() { a.town.townChanged(); }
// The town is handed over as its TownGrid part and by reference, so the economy reads the live
// grids and not a copy.
const TownGrid& EconomyWiring::townGrid() const { return a.town; }

// Puts new grids of full size in place of the codes, colours, specials and rotations. The four are
// indexed by the same X, Y, Z and are replaced together so that they keep describing the same
// cells. The piece objects in cubes and the heights in tops are not touched here, and townChanged
// is not called.
void EconomyWiring::clearTown() {
  a.town.cubesByt = ByteGrid3(TownGrid::GX, TownGrid::GY, TownGrid::GZ);
  a.town.colors = ByteGrid3(TownGrid::GX, TownGrid::GY, TownGrid::GZ);
  a.town.specials = ByteGrid3(TownGrid::GX, TownGrid::GY, TownGrid::GZ);
  a.town.rotations = ByteGrid3(TownGrid::GX, TownGrid::GY, TownGrid::GZ);
}
