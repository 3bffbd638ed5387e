#pragma once
#include <string>
#include <string_view>

namespace qh::platform {

// The game's language name ("German", "ChineseSimplified", ...) for a POSIX locale
// ("de_DE.UTF-8", "es_ES@euro") or a BCP 47 tag from a browser ("zh-Hant-TW",
// "pt-BR"); "Unknown" when it is not one we know. Chinese is traditional when the
// script or a region that writes it says so, else simplified.
std::string languageFromLocale(std::string_view locale);

}  // namespace qh::platform
