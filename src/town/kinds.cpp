#include "town/kinds.hpp"

#include "engine/engine.hpp"
#include "town/town.hpp"
#include "world/piece_kinds.hpp"
#include "world/dump_parts.hpp"
#include "town/cube.hpp"
#include "town/cube0.hpp"
#include "town/ornament.hpp"
#include "town/particles.hpp"
#include "town/railing.hpp"

using namespace qh;
using namespace qh::world;

namespace pieces {

namespace {

bool alive(const Handle<GameObject>& o) { return o && !o->destroyRequested(); }

// The building colour a material is, by its index in the town's textures; -1 for
// one that is not a building colour.
int colourIndex(const ::Town& town, const MaterialRef& m) {
  if (!m) return -1;
  const auto& t = town.textures;
  for (size_t k = 0; k < t.size(); ++k)
    if (t[k] == m) return static_cast<int>(k);
  return -1;
}

void dumpPlatform(Json& j, const cube0& p) {
  j.value("floor", isShown(p.floor));
  shownList(j, "faces", p.walls);
  shownList(j, "pillars", p.pillars);
}

void dumpBlock(Json& j, const cube& p) {
  j.value("type", static_cast<int>(p.type));
  j.value("color", static_cast<int>(p.color));
  j.value("special", static_cast<int>(p.special));
  j.value("rotation", static_cast<int>(p.rotation));
  j.value("floor", isShown(p.Floor));
  // Per face: the wall model with its colour, or null where a block stands beside.
  j.beginArray("walls");
  for (size_t i = 0; i < p.walls.size(); ++i) {
    const auto& w = p.walls[i];
    if (!alive(w)) {
      j.null({});
      continue;
    }
    const auto* r = w->getComponentInChildren<MeshRenderer>();
    j.beginObject();
    j.value("model", w->name());
    j.value("color", colourIndex(p.town(), r ? r->material : MaterialRef{}));
    j.value("special", p.special != 0 && static_cast<size_t>(p.rotation) == i);
    j.endObject();
  }
  j.endArray();
  shownList(j, "beams", p.pillarsH);
  shownList(j, "posts", p.PillarsV);
  j.beginArray("supports");
  for (const auto& s : p.plataforms) {
    if (!alive(s)) continue;
    j.beginObject();
    j.value("model", s->name());
    j.value("Y", roundToInt(s->position().y));
    j.endObject();
  }
  j.endArray();
}

void dumpRailing(Json& j, const Railing& p) {
  shownList(j, "sides", p.walls);
  shownList(j, "posts", p.Pillars);
}

void dumpOrnament(Json& j, const Ornament& p) {
  j.value("type", static_cast<int>(p.type));
  // The model, once the build has made it, and the colour its parts wear.
  const OrnamentParts* parts = nullptr;
  for (const GameObject* ch : p.gameObject().children())
    if (!ch->destroyRequested())
      if ((parts = ch->getComponent<OrnamentParts>())) break;
  if (!parts) {
    j.null("model");
    j.null("color");
    return;
  }
  j.value("model", parts->gameObject().name());
  int colour = -1;
  for (const auto& part : parts->allParts)
    if (part)
      if (const auto* r = part->getComponent<MeshRenderer>()) {
        colour = colourIndex(p.town(), r->material);
        break;
      }
  j.value("color", colour);
}

// A kind's entry with the placement a tap runs for it. Only the town calls a
// kind's placement, on its own grid.
template <void (Town::*Place)(int, int, int, int, int, int)>
PieceKind placedBy(PieceKind k) {
  k.place = [](TownGrid& grid, int X, int Y, int Z, int x, int y, int z) {
    (static_cast<Town&>(grid).*Place)(X, Y, Z, x, y, z);
  };
  return k;
}

}  // namespace

void registerKinds() {
  registerPieceKind(pieceKind<cube0, dumpPlatform>("platform", &Town::seaPaltaform), cell::platform,
                    cell::platform, true);
  registerPieceKind(placedBy<&Town::newCube>(pieceKind<cube, dumpBlock>("block", &Town::cubePref)),
                    cell::firstBlock, cell::lastBlock, false);
  registerPieceKind(
      placedBy<&Town::newRailing>(pieceKind<Railing, dumpRailing>("railing", &Town::railingPref)),
      cell::railing, cell::railing, false);
  registerPieceKind(
      placedBy<&Town::newOrnament>(pieceKind<Ornament, dumpOrnament>("ornament", &Town::ornamentPref)),
      cell::firstOrnament, cell::lastOrnament, false);
  registerEffects([](const GameObject& o) { return o.getComponent<Particles>() != nullptr; });
}

}  // namespace pieces
