/*
 * Swaps the roof's tile and gives it and the roof's parts one town material. createTile colours
 * the new tile itself, then calls paint, which reaches just the handles in allParts.
 */
#include "town/roofs/roof_parts.hpp"

#include "engine/engine.hpp"
#include "town/town.hpp"

using namespace qh;

void RoofParts::createTile(const Town& town, int special, uint8_t color) {
  const Town* a = &town;
  if (tile) tile->destroy();
  // The handle is emptied first, so a special of -1 or past the end of tiles leaves the roof with
  // no tile.
  tile.reset();
  GameObject* anchor = pointRoof.get();
  if (anchor && special >= 0 && static_cast<size_t>(special) < a->tiles.size() &&
      a->tiles[static_cast<size_t>(special)]) {
    GameObject& t = engine().instantiate(a->tiles[static_cast<size_t>(special)],
                                         anchor->position(), anchor->rotation(), anchor);
    tile = t.handle();
    if (color < a->textures.size())
      for (auto* r : t.getComponentsInChildren<MeshRenderer>()) r->material = a->textures[color];
  }
  paint(town, color);
}

void RoofParts::paint(const Town& town, uint8_t color) {
  const Town* a = &town;
  if (color >= a->textures.size()) return;
  for (auto& part : allParts)
    if (part)
      if (auto* r = part->getComponent<MeshRenderer>()) r->material = a->textures[color];
}
