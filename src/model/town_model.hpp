#pragma once
// The town as a binary glTF 2.0 model (.glb): every piece as the renderer draws
// it, one node per piece under one root, in metres with Y up.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace qh {
class GameObject;
}

namespace qh::model {

// A block is one storey of a harbour house: three metres each way.
inline constexpr float kCellMetres = 3.0f;

struct Piece {
  std::string name;         // the node's name: "block 12,1,7"
  const GameObject* object;  // the piece; its shown meshes are taken as they are drawn
  glm::ivec3 cell;
};

struct Options {
  // A flat plate under the whole town, for printing.
  bool basePlate = false;
};

// The file's bytes, or empty with the reason in `error`. The town's cells are
// centred on the origin across the water and the sea surface is at height 0.
std::vector<unsigned char> townGlb(const std::vector<Piece>& pieces, const Options& options,
                                   std::string* error);

// Writes `bytes` to `path` through a new file beside it that is renamed over
// the old one, so a link at `path` is replaced, never written through, and a
// failed write leaves what was there.
bool writeModelFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                    std::string* error);

}  // namespace qh::model
