#pragma once
#include "engine/object.hpp"
#include "world/json.hpp"
#include "world/town_grid.hpp"

// The kinds of piece the town grid holds, filled in by the town's folder at
// start: the rebuild finds by cell code which template to copy, a tap which
// placement to run for the tool's code, and the state dump by component what a
// piece shows, without the grid knowing any kind.
namespace qh::world {

// The templates of the pieces, one per kind, that the scene gives the controller.
struct PieceTemplates {
  PrefabRef seaPaltaform, cubePref, roofPrefA, roofPrefB, roofPrefC, railingPref, ornamentPref;
};

struct PieceKind {
  const char* name = "unknown";               // the dump's "kind"
  PrefabRef PieceTemplates::*prefab = nullptr;  // the template it is copied from
  // The piece's own component on an object; null when the object is another kind.
  const Component* (*on)(const GameObject&) = nullptr;
  void (*buildInit)(GameObject&) = nullptr;  // as saved, without the build's wait
  void (*dump)(Json&, const GameObject&) = nullptr;
  // Places one with the tool's code in the cell (X+x, Y+y, Z+z) beside the
  // piece in (X, Y, Z) of the town whose grid this is (the town's folder, which
  // registers the kinds, is the only caller); null for a kind no face places
  // (the sea platform).
  void (*place)(TownGrid& town, int X, int Y, int Z, int x, int y, int z) = nullptr;
};

// Cell codes `first` to `last` are pieces of `kind` at sea level (level 0) or
// above it. A kind registered again under the same name replaces the old entry
// and keeps its place in the order `pieceKindOf` tries them.
void registerPieceKind(const PieceKind& kind, int first, int last, bool seaLevel);
// What the dump lists as effects (smoke, debris) rather than pieces.
void registerEffects(bool (*isEffect)(const GameObject&));

const PieceKind* pieceKindForCell(int code, int Y);  // null for a code nothing builds
const PieceKind* pieceKindOf(const GameObject& piece);
bool isEffect(const GameObject& o);

// The entry of a piece component class C with its buildInit(), and its dump.
template <class C, auto Dump>
PieceKind pieceKind(const char* name, PrefabRef PieceTemplates::*prefab) {
  PieceKind k;
  k.name = name;
  k.prefab = prefab;
  k.on = [](const GameObject& o) -> const Component* { return o.getComponent<C>(); };
  k.buildInit = [](GameObject& o) {
    if (auto* p = o.getComponent<C>()) p->buildInit();
  };
  k.dump = [](Json& j, const GameObject& o) {
    if (const auto* p = o.getComponent<C>()) Dump(j, *p);
  };
  return k;
}

}  // namespace qh::world
