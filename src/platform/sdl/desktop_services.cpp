#include "platform/sdl/desktop_services.hpp"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <ctime>

namespace qh::desktop {

std::string languageFromLocale(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  static const std::pair<const char*, const char*> kNames[] = {
      {"zh", "Chinese"},   {"en", "English"},    {"fr", "French"},   {"de", "German"},
      {"ja", "Japanese"},  {"ko", "Korean"},     {"pt", "Portuguese"}, {"ru", "Russian"},
      {"es", "Spanish"},   {"tr", "Turkish"},    {"it", "Italian"},  {"nl", "Dutch"},
      {"pl", "Polish"},    {"sv", "Swedish"},    {"uk", "Ukrainian"}, {"ar", "Arabic"},
      {"cs", "Czech"},     {"da", "Danish"},     {"fi", "Finnish"},  {"el", "Greek"},
      {"he", "Hebrew"},    {"hu", "Hungarian"},  {"id", "Indonesian"}, {"nb", "Norwegian"},
      {"no", "Norwegian"}, {"ro", "Romanian"},   {"th", "Thai"},     {"vi", "Vietnamese"}};
  for (const auto& [c, name] : kNames)
    if (code == c) return name;
  return "Unknown";
}

std::string systemLanguage() {
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    // LANGUAGE is a colon list; its first entry wins.
    s = s.substr(0, s.find(':'));
    if (s.empty() || s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) continue;
    return languageFromLocale(s);
  }
  if (SDL_Locale* list = SDL_GetPreferredLocales()) {
    std::string lang = list[0].language ? languageFromLocale(list[0].language) : "";
    SDL_free(list);
    if (!lang.empty()) return lang;
  }
  return "English";
}

int64_t DesktopClock::unixTime() { return static_cast<int64_t>(std::time(nullptr)); }

std::string DesktopDevice::systemLanguage() { return desktop::systemLanguage(); }
int DesktopDevice::memoryMB() { return SDL_GetSystemRAM(); }
void DesktopDevice::openURL(const std::string& url) { SDL_OpenURL(url.c_str()); }

DesktopRandom::DesktopRandom(std::optional<uint32_t> seed) : rng_(seed ? *seed : std::random_device{}()) {}

int DesktopRandom::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(rng_);
}

}  // namespace qh::desktop
