#include "engine/services.hpp"

namespace qh {

void TableLocalization::addLocale(Locale locale, std::map<std::string, std::string> table) {
  locales_.push_back(std::move(locale));
  tables_.push_back(std::move(table));
}

void TableLocalization::selectLocale(int index) {
  if (index >= 0 && index < static_cast<int>(locales_.size())) selected_ = index;
}

std::string TableLocalization::text(const std::string& key) {
  if (selected_ < 0 || selected_ >= static_cast<int>(tables_.size())) return key;
  const auto& t = tables_[static_cast<size_t>(selected_)];
  auto it = t.find(key);
  return it != t.end() ? it->second : key;
}

}  // namespace qh
