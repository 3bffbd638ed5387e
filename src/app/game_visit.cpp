#include "app/game_visit.hpp"

#include <system_error>

#include "game/admin.hpp"
#include "save/town_code.hpp"

namespace qh::app {

bool startVisitFromOption(const std::optional<std::string>& visit, const std::filesystem::path& folder,
                          std::string* error) {
  if (!visit) return true;
  std::error_code ec;
  const auto here = std::filesystem::current_path(ec);
  const auto e = Visit::startVisit(towncode::codeOrFile(*visit, here), folder);
  if (e == towncode::Error::none) return true;
  *error = std::string("--visit: ") + towncode::message(e);
  return false;
}

}  // namespace qh::app
