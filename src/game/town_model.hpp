#pragma once
// The town on screen as a 3D model file (model/town_model.hpp).
#include <filesystem>
#include <string>
#include <vector>

#include "model/town_model.hpp"

class Admin;

namespace qh::game {

// Every piece in the town grid once, in the grid's order, named by its kind
// and cell ("block 12,1,7").
std::vector<model::Piece> townPieces(const Admin& a);

// The .glb of the town as it stands; empty with the reason when it failed.
std::vector<unsigned char> townModel(const Admin& a, const model::Options& options, std::string* error);

// Writes it to `path`; false with a one-line reason.
bool exportTownModel(const Admin& a, const std::filesystem::path& path, const model::Options& options,
                     std::string* error);

}  // namespace qh::game
