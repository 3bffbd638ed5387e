#pragma once
// The whole save folder as one JSON object, for the save inspector and tests.
// Reading for a dump never changes the folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "save/store.hpp"

namespace qh::save {

// Files that could not be read show as "unreadable" and are listed in errors.
std::string dumpFolder(const std::filesystem::path& folder, std::vector<FileError>* errors = nullptr);

// A double the way the inspector prints it: shortest round trip, exponent form
// from 1E+15 up and below 1E-05, negative zero as 0.
std::string formatDouble(double v);

// Appends s as a JSON string: quoted, with quotes, backslashes and control
// characters escaped.
void appendJsonString(std::string& out, std::string_view s);

}  // namespace qh::save
