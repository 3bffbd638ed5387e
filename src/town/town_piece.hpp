#pragma once
#include <cassert>

#include "engine/engine.hpp"
#include "town/town.hpp"

namespace pieces {

// A copy of a template at a world position and rotation, hung under `parent` in
// place; nothing when the scene left the template out.
inline qh::GameObject* spawn(const Town& t, const qh::PrefabRef& tpl, qh::vec3 pos, qh::quat rot,
                             qh::GameObject* parent) {
  if (!tpl) return nullptr;
  qh::GameObject& o = t.engine().instantiate(tpl, pos, rot, nullptr);
  if (parent) o.setParent(parent, true);
  return &o;
}
inline qh::GameObject* spawn(const Town& t, const qh::PrefabRef& tpl, qh::vec3 pos,
                             qh::GameObject* parent = nullptr) {
  return spawn(t, tpl, pos, qh::quat(1, 0, 0, 0), parent);
}

// What every piece of the town has: the town it stands in, told by the
// placement or the rebuild that made it before its build or buildInit runs,
// and the grid read through it. A piece never looks for its town elsewhere.
class TownPiece {
 public:
  Town& town() const {
    assert(town_ && "a piece is told its town when it is placed or rebuilt");
    return *town_;
  }
  void setTown(Town& t) { town_ = &t; }

 protected:
  qh::CellCode code(int x, int y, int z) const { return town().code(x, y, z); }
  // The component of the piece standing in a cell of the town, if any.
  template <class T>
  T* pieceAt(int x, int y, int z) const {
    return town().pieceAt<T>(x, y, z);
  }
  // Empties a cell of the town grid.
  void clearCell(int x, int y, int z) const { town().clearCell(x, y, z); }
  qh::GameObject* spawn(const qh::PrefabRef& tpl, qh::vec3 pos, qh::quat rot, qh::GameObject* parent) const {
    return pieces::spawn(town(), tpl, pos, rot, parent);
  }
  qh::GameObject* spawn(const qh::PrefabRef& tpl, qh::vec3 pos, qh::GameObject* parent = nullptr) const {
    return pieces::spawn(town(), tpl, pos, parent);
  }

 private:
  Town* town_ = nullptr;
};

}  // namespace pieces
