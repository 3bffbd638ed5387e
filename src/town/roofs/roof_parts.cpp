#include "town/roofs/roof_parts.hpp"

#include "engine/engine.hpp"
#include "game/admin.hpp"

using namespace qh;

void RoofParts::createTile(int special, uint8_t color) {
  Admin* a = Admin::admin;
  if (!a) return;
  if (tile) tile->destroy();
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
  paint(color);
}

void RoofParts::paint(uint8_t color) {
  Admin* a = Admin::admin;
  if (!a || color >= a->textures.size()) return;
  for (auto& part : allParts)
    if (part)
      if (auto* r = part->getComponent<MeshRenderer>()) r->material = a->textures[color];
}
