/*
 * Registers the three roof kinds under their cell codes, each with its prefab, its state dump and
 * a shared placing function that leads back to the town's newRoof.
 */
#include "town/roofs/kinds.hpp"

#include "engine/engine.hpp"
#include "town/town.hpp"
#include "world/piece_kinds.hpp"
#include "world/dump_parts.hpp"
#include "town/roofs/roof_a.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/roof_c.hpp"

using namespace qh;
using namespace qh::world;

namespace roofs {

namespace {

void dumpRoof(Json& j, const RoofBase& p) {
  nameOrNull(j, "model", p.roofObj);
  // Without a model's parts the dump still writes both keys, as an empty list and a null; only
  // "yaw" is left out when there is no model.
  if (RoofParts* parts = p.roofParts.get()) {
    shownList(j, "edges", parts->Edge);
    nameOrNull(j, "tile", parts->tile);
  } else {
    j.beginArray("edges").endArray();
    j.null("tile");
  }
  if (p.roofObj) j.value("yaw", static_cast<double>(yawOf(p.roofObj->localRotation())));
}

// Every roof kind is placed by the roof tool, which builds the kind of its code.
PieceKind placedAsRoof(PieceKind k) {
  // The kind itself is not passed on: newRoof picks the prefab from the controller's selected
  // type. The cast requires the grid to be a Town.
  k.place = [](TownGrid& grid, int X, int Y, int Z, int x, int y, int z) {
    static_cast<Town&>(grid).newRoof(X, Y, Z, x, y, z);
  };
  return k;
}

}  // namespace

void registerKinds() {
  registerPieceKind(placedAsRoof(pieceKind<RoofA, dumpRoof>("roofA", &Town::roofPrefA)), cell::roofA,
                    cell::roofA, false);
  registerPieceKind(placedAsRoof(pieceKind<RoofB, dumpRoof>("roofB", &Town::roofPrefB)), cell::roofB,
                    cell::roofB, false);
  registerPieceKind(placedAsRoof(pieceKind<RoofC, dumpRoof>("roofC", &Town::roofPrefC)), cell::roofC,
                    cell::roofC, false);
}

}  // namespace roofs
