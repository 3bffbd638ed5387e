#pragma once
#include <array>
#include <string_view>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "world/json.hpp"

// What the state dump writes of a piece's parts, for each kind's own keys (see
// piece_kinds.hpp): whether a part shows, one flag per part, a name or null.
namespace qh::world {

inline bool isShown(const Handle<GameObject>& o) { return o && o->activeSelf(); }

template <size_t N>
void shownList(Json& j, std::string_view key, const std::array<Handle<GameObject>, N>& objs) {
  j.beginArray(key);
  for (const auto& o : objs) j.item(isShown(o));
  j.endArray();
}

inline void nameOrNull(Json& j, std::string_view key, const Handle<GameObject>& o) {
  if (o)
    j.value(key, o->name());
  else
    j.null(key);
}

}  // namespace qh::world
