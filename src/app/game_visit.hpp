#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace qh::app {

// With --visit: the shared town the game shows instead of the player's own,
// whose folder stays untouched. False with the reason when the code is refused.
bool startVisitFromOption(const std::optional<std::string>& visit, const std::filesystem::path& folder,
                          std::string* error);

}  // namespace qh::app
