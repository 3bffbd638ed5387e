#pragma once
// A town as a short text a player can send: the non-empty cells of the four town
// grids, packed and checked, in the URL-safe base64 alphabet so it fits in a link.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "save/arrays.hpp"

namespace qh::towncode {

inline constexpr int kVersion = 1;
// Far above a full town (about 8 KB); a longer text is refused before decoding.
inline constexpr size_t kMaxChars = 64 * 1024;

struct Town {
  ByteGrid3 cubesByt{40, 10, 40}, colors{40, 10, 40}, specials{40, 10, 40},
      rotations{40, 10, 40};
};

enum class Error { none, empty, tooLong, badCharacters, truncated, damaged, newerVersion };

struct Decoded {
  std::optional<Town> town;
  Error error = Error::none;
};

// The grids must be 40 x 10 x 40; cells outside what a tap can build are left out.
std::string encode(const ByteGrid3& cubesByt, const ByteGrid3& colors,
                   const ByteGrid3& specials, const ByteGrid3& rotations);

// Accepts only what the game itself could have built: every cell on the buildable
// grid, every code at a level where it stands, colours, specials and rotations in
// range, the checksum right and nothing after the last cell. Spaces, line breaks
// and a leading "#visit=" or link address are ignored.
Decoded decode(std::string_view text);

// A short English reason, for the command line and the console.
const char* message(Error e);

// A code as the player gives it: the text itself, or the name of a file that
// holds it (read up to kMaxChars * 2). A relative name starts in `base`.
std::string codeOrFile(const std::string& arg, const std::filesystem::path& base);

// The code inside a link or a pasted text: what follows "#visit=", or the text
// itself with blanks removed.
std::string extract(std::string_view text);

}  // namespace qh::towncode
