#include "platform/common/locale.hpp"

#include <cctype>
#include <utility>

namespace qh::platform {

std::string languageFromLocale(std::string_view locale) {
  std::string tag;  // lower case, '-' between the parts
  for (char c : locale) tag += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string primary;
  for (char c : tag) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    primary += c;
  }
  if (primary == "zh") {
    const auto has = [&](const char* part) { return tag.find(part) != std::string::npos; };
    const bool traditional = has("-hant") || has("-tw") || has("-hk") || has("-mo");
    return traditional && !has("-hans") ? "ChineseTraditional" : "ChineseSimplified";
  }
  static const std::pair<const char*, const char*> kNames[] = {
      {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},
      {"be", "Belarusian"}, {"bg", "Bulgarian"},  {"ca", "Catalan"},
      {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},
      {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},
      {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
      {"el", "Greek"},      {"he", "Hebrew"},     {"iw", "Hebrew"},
      {"hu", "Hungarian"},  {"is", "Icelandic"},  {"id", "Indonesian"},
      {"in", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},
      {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"},
      {"no", "Norwegian"},  {"nb", "Norwegian"},  {"nn", "Norwegian"},
      {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
      {"ru", "Russian"},    {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
      {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
      {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},
      {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},
      {"vi", "Vietnamese"}, {"hi", "Hindi"},
  };
  for (const auto& [code, name] : kNames)
    if (primary == code) return name;
  return "Unknown";
}

}  // namespace qh::platform
