#include "game/economy_wiring.hpp"

#include "game/admin.hpp"

using namespace qh;
using world::Palette;

void EconomyWiring::makeSoundClic() { a.ambience.makeSoundClic(); }
void EconomyWiring::makeSoundGems() { a.ambience.makeSoundGems(); }
void EconomyWiring::playOneShot(const AudioClipRef& clip, float scale) { a.ambience.playOneShot(clip, scale); }
void EconomyWiring::showPanel(const GO& panel) { a.showPanel(panel); }
void EconomyWiring::hidePanel(const GO& panel) { a.hidePanel(panel); }
Sequence EconomyWiring::disableObject(GO obj, double time) { return a.disableObject(obj, time); }
void EconomyWiring::openObject(const GO& obj, double time) { a.openObject(obj, time); }

void EconomyWiring::hideGoldPointer() {
  if (a.pointerGold) a.pointerGold->setActive(false);
}

void EconomyWiring::hideDiamondsPointer() {
  if (a.pointerDiamonds) a.pointerDiamonds->setActive(false);
}

void EconomyWiring::showLoading() {
  if (a.PanelLoad) a.PanelLoad->setActive(true);
}

bool EconomyWiring::visiting() const { return a.visit.visiting; }

const std::vector<Handle<UIImage>>& EconomyWiring::paletteImages(Palette p) const {
  switch (p) {
    case Palette::walls: return a.imageWalls;
    case Palette::windows: return a.imageWindows;
    case Palette::roofs: return a.imageRoofs;
    case Palette::ornaments: return a.imageOrnaments;
    case Palette::specials1: return a.imageSpecials1;
    case Palette::specials2: return a.imageSpecials2;
    case Palette::colors: break;
  }
  return a.imageColors;
}

const std::vector<SpriteRef>& EconomyWiring::paletteSprites(Palette p) const {
  switch (p) {
    case Palette::walls: return a.spriteWalls;
    case Palette::windows: return a.spriteWindows;
    case Palette::roofs: return a.spriteRoofs;
    case Palette::ornaments: return a.spriteOrnaments;
    case Palette::specials1: return a.spriteSpecials1;
    case Palette::specials2: return a.spriteSpecials2;
    case Palette::colors: break;
  }
  return a.spriteColors;
}

const std::vector<SpriteRef>& EconomyWiring::roofColourSprites() const { return a.spriteColorsR; }
bool EconomyWiring::colorRoof() const { return a.colorRoof; }
void EconomyWiring::townChanged() { a.town.townChanged(); }
const TownGrid& EconomyWiring::townGrid() const { return a.town; }

void EconomyWiring::clearTown() {
  a.town.cubesByt = ByteGrid3(TownGrid::GX, TownGrid::GY, TownGrid::GZ);
  a.town.colors = ByteGrid3(TownGrid::GX, TownGrid::GY, TownGrid::GZ);
  a.town.specials = ByteGrid3(TownGrid::GX, TownGrid::GY, TownGrid::GZ);
  a.town.rotations = ByteGrid3(TownGrid::GX, TownGrid::GY, TownGrid::GZ);
}
