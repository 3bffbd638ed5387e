#include "platform/sdl/desktop_services.hpp"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <ctime>

#include "platform/common/locale.hpp"
#include "platform/sdl/process.hpp"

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
bool openableURL(const std::string& url) {
  std::string scheme;
  for (char c : url.substr(0, 8)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme.rfind("https://", 0) != 0 && scheme.rfind("http://", 0) != 0) return false;
  // One argument, one line: nothing the opener could read as more.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

void DesktopDevice::openURL(const std::string& url) {
  if (!openableURL(url)) return;
  // The desktop's own opener with the address as its one argument: no shell reads
  // it. The opener hands the page to the browser and ends; the game does not wait.
  const std::filesystem::path opener = findProgram("xdg-open", std::getenv("PATH"));
  if (!opener.empty()) startCommand({opener.string(), url});
}

}  // namespace qh::desktop
