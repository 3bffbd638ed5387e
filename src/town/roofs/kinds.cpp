#include "town/roofs/kinds.hpp"

#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "game/piece_kinds.hpp"
#include "game/state_dump.hpp"
#include "town/roofs/roof_a.hpp"
#include "town/roofs/roof_b.hpp"
#include "town/roofs/roof_c.hpp"

using namespace qh;
using namespace qh::game;

namespace roofs {

namespace {

void dumpRoof(Json& j, const RoofBase& p) {
  nameOrNull(j, "model", p.roofObj);
  if (RoofParts* parts = p.roofParts.get()) {
    shownList(j, "edges", parts->Edge);
    nameOrNull(j, "tile", parts->tile);
  } else {
    j.beginArray("edges").endArray();
    j.null("tile");
  }
  if (p.roofObj) j.value("yaw", static_cast<double>(yawOf(p.roofObj->localRotation())));
}

}  // namespace

void registerKinds() {
  registerPieceKind(pieceKind<RoofA, dumpRoof>("roofA", &Admin::roofPrefA), 102, 102, false);
  registerPieceKind(pieceKind<RoofB, dumpRoof>("roofB", &Admin::roofPrefB), 101, 101, false);
  registerPieceKind(pieceKind<RoofC, dumpRoof>("roofC", &Admin::roofPrefC), 100, 100, false);
}

}  // namespace roofs
