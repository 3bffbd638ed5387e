/*
 * Lists the pieces in the town grid, turns them into .glb bytes and writes those to disk. Each
 * step feeds the next: townPieces, then townModel, then exportTownModel.
 */
#include "game/town_model.hpp"

#include <unordered_set>

#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "world/piece_kinds.hpp"

namespace qh::game {

std::vector<model::Piece> townPieces(const Admin& a) {
  std::vector<model::Piece> out;
  std::unordered_set<const GameObject*> seen;
  for (int Y = 0; Y < Town::GY; ++Y)
    for (int Z = 0; Z < Town::GZ; ++Z)
      for (int X = 0; X < Town::GX; ++X) {
        const GameObject* o = a.town.cubes(X, Y, Z).get();
        // An object held by several cells is listed once, under the first cell met with X running
        // fastest, then Z, then Y. Pieces already marked for destruction are left out.
        if (!o || o->destroyRequested() || !seen.insert(o).second) continue;
        const world::PieceKind* k = world::pieceKindOf(*o);
        out.push_back({std::string(k ? k->name : "piece") + " " + std::to_string(X) + "," +
                           std::to_string(Y) + "," + std::to_string(Z),
                       o, {X, Y, Z}});
      }
  return out;
}

std::vector<unsigned char> townModel(const Admin& a, const model::Options& options, std::string* error) {
  return model::townGlb(townPieces(a), options, error);
}

bool exportTownModel(const Admin& a, const std::filesystem::path& path, const model::Options& options,
                     std::string* error) {
  const std::vector<unsigned char> glb = townModel(a, options, error);
  // Empty bytes mean the build failed, so the file at the path is left untouched.
  return !glb.empty() && model::writeModelFile(path, glb, error);
}

}  // namespace qh::game
