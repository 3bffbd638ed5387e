// The piece kinds the grid knows by cell code, at sea level and above it.
#include <gtest/gtest.h>

#include <string>

#include "world/piece_kinds.hpp"
#include "town/kinds.hpp"
#include "town/roofs/kinds.hpp"

namespace qh::world {
namespace {

TEST(PieceKinds, EveryCellCodeNamesItsKindOrNone) {
  pieces::registerKinds();
  roofs::registerKinds();
  pieces::registerKinds();  // again, as every scene registration does: same table
  struct Case {
    int code, Y;
    const char* kind;  // nullptr: nothing is built for it
  };
  const Case cases[] = {
      {50, 0, "platform"}, {49, 0, nullptr},    {51, 0, nullptr},   {1, 0, nullptr},
      {100, 0, nullptr},   {0, 1, nullptr},     {1, 1, "ornament"}, {48, 1, "ornament"},
      {49, 1, "railing"},  {50, 1, "block"},    {99, 9, "block"},   {100, 2, "roofC"},
      {101, 2, "roofB"},   {102, 2, "roofA"},   {103, 2, nullptr},  {255, 5, nullptr},
      {-1, 1, nullptr},    {256, 1, nullptr},
  };
  for (const Case& c : cases) {
    const PieceKind* k = pieceKindForCell(c.code, c.Y);
    const std::string at = std::to_string(c.code) + " at level " + std::to_string(c.Y);
    if (!c.kind) {
      EXPECT_EQ(k, nullptr) << at;
      continue;
    }
    ASSERT_NE(k, nullptr) << at;
    EXPECT_STREQ(k->name, c.kind) << at;
    EXPECT_TRUE(k->prefab && k->on && k->buildInit && k->dump) << at;
  }
}

}  // namespace
}  // namespace qh::world
