#include "platform/sdl/desktop_services.hpp"

#include <SDL.h>

#include <cstdlib>
#include <ctime>

#include "platform/common/locale.hpp"

namespace qh::desktop {

std::string systemLanguage() {
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    // LANGUAGE is a colon list; its first entry wins.
    s = s.substr(0, s.find(':'));
    if (s.empty() || s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) continue;
    return platform::languageFromLocale(s);
  }
  if (SDL_Locale* list = SDL_GetPreferredLocales()) {
    std::string lang = list[0].language ? platform::languageFromLocale(list[0].language) : "";
    SDL_free(list);
    if (!lang.empty()) return lang;
  }
  return "English";
}

int64_t DesktopClock::unixTime() { return static_cast<int64_t>(std::time(nullptr)); }

std::string DesktopDevice::systemLanguage() { return desktop::systemLanguage(); }
int DesktopDevice::memoryMB() { return SDL_GetSystemRAM(); }
void DesktopDevice::openURL(const std::string& url) { SDL_OpenURL(url.c_str()); }

}  // namespace qh::desktop
