#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "town/town_piece.hpp"

// One storey of a building. A face carries a wall model exactly when the cell beside
// it at the same level holds no block; beams and corner posts follow the walls.
class cube : public qh::Component, public pieces::TownPiece {
 public:
  qh::Handle<qh::GameObject> Floor;
  uint8_t X = 0;
  uint8_t Y = 0;
  uint8_t Z = 0;
  uint8_t type = 0;
  uint8_t color = 0;
  uint8_t special = 0;
  uint8_t rotation = 0;
  std::array<qh::Handle<qh::GameObject>, 4> pillarsH{};  // beams by face index
  std::array<qh::Handle<qh::GameObject>, 4> PillarsV{};  // corner posts by corner index
  std::array<qh::Handle<qh::GameObject>, 4> walls{};     // wall model on each face, or empty
  std::array<qh::Handle<qh::GameObject>, 4> wallsT{};    // wall anchors by face index
  std::vector<qh::Handle<qh::GameObject>> plataforms;    // support segments, top first

  // Runs on the controller: box and smoke, 2 s wait, then walls and neighbours.
  qh::Sequence build();
  void buildInit();
  void destroy();

  void createWall0();
  void createWall1();
  void createWall2();
  void createWall3();
  void destroyWall0();
  void destroyWall1();
  void destroyWall2();
  void destroyWall3();
  // By face index 0..3.
  void createWall(int face);
  void destroyWall(int face);

  void calculatePillars();
  void calculatePlataform();
};

namespace pieces {
// The deck of the platform at (x, z) under a block is never seen: the renderer
// may leave it out. The platform still shows it.
void coverDeck(const Town& t, int x, int z, bool covered);
// Covers the deck under a block of the first storey.
void coverDeckUnder(const cube& block);
}  // namespace pieces
