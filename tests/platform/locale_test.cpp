// The locale table the window and the browser share.
#include <gtest/gtest.h>

#include "platform/common/locale.hpp"

namespace qh::platform {
namespace {

TEST(Locale, DesktopLocalesAndBrowserTagsMapToTheGamesLanguageNames) {
  struct Case {
    const char* locale;
    const char* language;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", "ChineseSimplified"}, {"zh-Hans", "ChineseSimplified"},
      {"zh", "ChineseSimplified"},          {"zh-Hans-HK", "ChineseSimplified"},
      {"zh_TW.UTF-8", "ChineseTraditional"}, {"zh-Hant-TW", "ChineseTraditional"},
      {"zh-HK", "ChineseTraditional"},      {"en_US.UTF-8", "English"},
      {"fr_FR", "French"},                  {"de_DE.UTF-8", "German"},
      {"de", "German"},                     {"de@euro", "German"},
      {"ja_JP.UTF-8", "Japanese"},          {"ko_KR.UTF-8", "Korean"},
      {"pt_BR.UTF-8", "Portuguese"},        {"pt-BR", "Portuguese"},
      {"ru_RU.UTF-8", "Russian"},           {"es_ES@euro", "Spanish"},
      {"tr_TR.UTF-8", "Turkish"},           {"TR_tr", "Turkish"},
      {"nb-NO", "Norwegian"},               {"xx_YY", "Unknown"},
      {"", "Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(languageFromLocale(c.locale), c.language) << c.locale;
}

}  // namespace
}  // namespace qh::platform
