#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"

class Town;

// On every roof model: where its tile hangs, its four edges and the parts that
// take the roof colour.
class RoofParts : public qh::Component {
 public:
  qh::Handle<qh::GameObject> pointRoof;
  std::array<qh::Handle<qh::GameObject>, 4> Edge{};
  qh::Handle<qh::GameObject> tile;
  std::vector<qh::Handle<qh::GameObject>> allParts;

  // Replaces the tile by tiles[special] under pointRoof, then paints the model.
  void createTile(const Town& town, int special, uint8_t color);
  void paint(const Town& town, uint8_t color);
};
