#pragma once
// Runs a list of save operations, one a line:
//   set-int KEY VALUE | set-bool KEY true|false | set-double KEY VALUE | set-string KEY VALUE
//   save-grids [x,y,z,code,color,special,rotation ...]   (full-size grids, other cells 0)
//   save-unlocks A B C   (comma-separated true indices of the 120, 20, 40 flags; "-" for none)
//   delete-all
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "save/store.hpp"

namespace qh::save {

struct OpError {
  int line = 0;
  std::string message;
};

// Stops at the first line that does not parse. I/O failures are in store.errors().
std::optional<OpError> replay(Store& store, std::istream& ops);
// One line; nullopt when it ran (or was blank).
std::optional<std::string> runOp(Store& store, std::string_view line);

// Strict parses for command-line values.
std::optional<int32_t> parseInt(std::string_view s);
std::optional<bool> parseBool(std::string_view s);
std::optional<double> parseDouble(std::string_view s);
// Keys and strings are stored as UTF-8; other bytes would make a file the
// reference serializer reads as damaged.
bool validUtf8(std::string_view s);

}  // namespace qh::save
