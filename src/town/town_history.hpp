#pragma once
// The player's last town changes, for undo and redo. A change is what one tap did
// to the grid once everything it set off has settled: the piece itself, and the
// roofs, railings and ornaments that came or went with it. Kept in memory only.
#include <cassert>
#include <cstdint>
#include <deque>
#include <vector>

#include "save/arrays.hpp"

namespace qh {

struct CellLook {
  uint8_t code = 0, color = 0, special = 0, rotation = 0;
  bool operator==(const CellLook&) const = default;
};

struct TownChange {
  struct Cell {
    uint32_t index;  // into the grids' data
    CellLook before, after;
  };
  std::vector<Cell> cells;

  // Pieces that going this way adds to the town (negative when it takes them away).
  int piecesAdded(bool back) const {
    int n = 0;
    for (const Cell& c : cells) {
      const CellLook& from = back ? c.after : c.before;
      const CellLook& to = back ? c.before : c.after;
      n += (to.code != 0) - (from.code != 0);
    }
    return n;
  }
};

class TownHistory {
 public:
  static constexpr size_t kDepth = 50;

  struct Grids {
    ByteGrid3 *cubesByt, *colors, *specials, *rotations;
  };

  // The town as it stands is the base for the next change; nothing to undo.
  void start(const Grids& g) {
    grids_ = g;
    undo_.clear();
    redo_.clear();
    settle();
  }
  bool started() const { return grids_.cubesByt != nullptr; }

  // Records what changed since the last settled town as one step; a new step
  // drops whatever could have been redone. False when nothing changed.
  bool record() {
    assert(started() && settled_.size() == grids_.cubesByt->data.size());
    TownChange c;
    const size_t n = grids_.cubesByt->data.size();
    for (size_t i = 0; i < n; ++i) {
      const CellLook now = look(i);
      if (!(now == settled_[i])) c.cells.push_back({static_cast<uint32_t>(i), settled_[i], now});
    }
    settle();
    if (c.cells.empty()) return false;
    undo_.push_back(std::move(c));
    if (undo_.size() > kDepth) undo_.pop_front();
    redo_.clear();
    return true;
  }

  const TownChange* next(bool back) const {
    const auto& from = back ? undo_ : redo_;
    return from.empty() ? nullptr : &from.back();
  }

  // True when the town still shows the step's far side, so stepping over it is
  // exact; a town changed behind the history's back clears it instead.
  bool matches(const TownChange& c, bool back) const {
    for (const auto& cell : c.cells)
      if (!(look(cell.index) == (back ? cell.after : cell.before))) return false;
    return true;
  }

  // Writes the step's other side into the grids and moves it across.
  void apply(bool back) {
    auto& from = back ? undo_ : redo_;
    auto& to = back ? redo_ : undo_;
    assert(!from.empty() && "a step is taken only when next() offers one");
    TownChange c = std::move(from.back());
    from.pop_back();
    for (const auto& cell : c.cells) put(cell.index, back ? cell.before : cell.after);
    to.push_back(std::move(c));
    settle();
  }

  void clear() {
    undo_.clear();
    redo_.clear();
  }
  size_t undoCount() const { return undo_.size(); }
  size_t redoCount() const { return redo_.size(); }

 private:
  CellLook look(size_t i) const {
    return {grids_.cubesByt->data[i], grids_.colors->data[i], grids_.specials->data[i],
            grids_.rotations->data[i]};
  }
  void put(size_t i, const CellLook& l) {
    grids_.cubesByt->data[i] = l.code;
    grids_.colors->data[i] = l.color;
    grids_.specials->data[i] = l.special;
    grids_.rotations->data[i] = l.rotation;
  }
  void settle() {
    const size_t n = grids_.cubesByt->data.size();
    settled_.resize(n);
    for (size_t i = 0; i < n; ++i) settled_[i] = look(i);
  }

  Grids grids_{};
  std::vector<CellLook> settled_;
  std::deque<TownChange> undo_, redo_;
};

}  // namespace qh
