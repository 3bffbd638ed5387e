/*
 * Holds one registry for the whole program, from which a cell code and its level give a piece
 * kind, and an object gives the kind whose component it carries. The lookups return pointers into
 * the registry's vector, and registering a new name may move that vector, so registration has to
 * be finished before anyone keeps such a pointer.
 */
#include "world/piece_kinds.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace qh::world {

namespace {

struct Table {
  std::vector<PieceKind> kinds;  // in the order they were first registered
  // Per level (sea, above) and cell code: index into `kinds`, -1 for none.
  std::array<std::array<int, 256>, 2> byCode{};
  bool (*isEffect)(const GameObject&) = nullptr;

  Table() {
    for (auto& level : byCode) level.fill(-1);
  }
};

Table& table() {
  // Built on the first call, so kinds can be registered from another file's static initialisers,
  // whatever order those run in.
  static Table t;
  return t;
}

}  // namespace

void registerPieceKind(const PieceKind& kind, int first, int last, bool seaLevel) {
  Table& t = table();
  size_t index = 0;
  while (index < t.kinds.size() && std::strcmp(t.kinds[index].name, kind.name) != 0) ++index;
  if (index == t.kinds.size())
    t.kinds.push_back(kind);
  else
    t.kinds[index] = kind;
  auto& codes = t.byCode[seaLevel ? 0 : 1];
  // Codes outside the table are clipped: -3 to 300 fills 0 to 255. A code already taken goes to
  // the later registration.
  for (int c = std::max(first, 0); c <= last && c < 256; ++c)
    codes[static_cast<size_t>(c)] = static_cast<int>(index);
}

void registerEffects(bool (*isEffect)(const GameObject&)) { table().isEffect = isEffect; }

const PieceKind* pieceKindForCell(int code, int Y) {
  if (code < 0 || code > 255) return nullptr;
  const Table& t = table();
  const int i = t.byCode[Y == 0 ? 0 : 1][static_cast<size_t>(code)];
  return i < 0 ? nullptr : &t.kinds[static_cast<size_t>(i)];
}

const PieceKind* pieceKindOf(const GameObject& piece) {
  for (const PieceKind& k : table().kinds)
    if (k.on && k.on(piece)) return &k;
  return nullptr;
}

bool isEffect(const GameObject& o) {
  const Table& t = table();
  return t.isEffect && t.isEffect(o);
}

}  // namespace qh::world
