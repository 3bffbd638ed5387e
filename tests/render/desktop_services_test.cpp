// The desktop's device services: the language.
#include <gtest/gtest.h>

#include "platform/sdl/desktop_services.hpp"

namespace qh::desktop {
namespace {

// Checks languageFromLocale against a table of locale strings, with and without region, encoding
// or modifier.
TEST(DesktopDevice, LocalesMapToTheGamesLanguageNames) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // "TR_tr" must match despite its swapped letter case, and "zh-Hans" with a hyphen; an unlisted
  // code and an empty string both give "Unknown".
  const Case cases[] = {
      {"zh_CN.UTF-8", "Chinese"},   {"zh-Hans", "Chinese"},    {"en_US.UTF-8", "English"},
      {"fr_FR", "French"},          {"de_DE.UTF-8", "German"}, {"de", "German"},
      {"ja_JP.UTF-8", "Japanese"},  {"ko_KR.UTF-8", "Korean"}, {"pt_BR.UTF-8", "Portuguese"},
      {"ru_RU.UTF-8", "Russian"},   {"es_ES@euro", "Spanish"}, {"tr_TR.UTF-8", "Turkish"},
      {"TR_tr", "Turkish"},         {"xx_YY", "Unknown"},      {"", "Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(languageFromLocale(c.locale), c.language) << c.locale;
}

}  // namespace
}  // namespace qh::desktop
