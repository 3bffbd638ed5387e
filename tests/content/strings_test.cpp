// The interface texts: ten languages in the menu's order, every key in every
// language, translations rather than copies of the English.
#include <gtest/gtest.h>

#include "content/strings.hpp"

namespace qh::test {
namespace {

// The order is a contract: texts are looked up by position, and the tests below count on 1 being
// English, 3 German, 4 Japanese and 8 Spanish.
TEST(Strings, TenLanguagesInTheMenuOrder) {
  const auto& t = content::languageTables();
  const char* codes[] = {"zh-Hans", "en", "fr", "de", "ja", "ko", "pt", "ru", "es", "tr"};
  ASSERT_EQ(t.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(t[i].locale.code, codes[i]);
    EXPECT_FALSE(t[i].locale.name.empty());
  }
}

TEST(Strings, EveryLanguageHasEveryKey) {
  for (const auto& table : content::languageTables()) {
    // The equal count together with the lookup of each key below also rules out extra keys that a
    // table has and stringKeys() lacks.
    EXPECT_EQ(table.texts.size(), content::stringKeys().size()) << table.locale.code;
    for (const auto& key : content::stringKeys()) {
      auto it = table.texts.find(key);
      ASSERT_NE(it, table.texts.end()) << table.locale.code << " lacks " << key;
      EXPECT_FALSE(it->second.empty()) << table.locale.code << " " << key;
    }
  }
}

TEST(Strings, OtherLanguagesAreTranslatedNotCopied) {
  const auto& t = content::languageTables();
  const auto& en = t[1].texts;
  for (size_t l = 0; l < t.size(); ++l) {
    if (l == 1) continue;
    size_t same = 0;
    // at() throws on a key that English lacks, so a stray key in another table fails the test as
    // well.
    for (const auto& [key, text] : t[l].texts) same += text == en.at(key);
    // A few words are the same in some languages ("Menu", "Gold!").
    EXPECT_LT(same * 5, t[l].texts.size()) << t[l].locale.code << " copies the English";
  }
}

TEST(Strings, TheRemindersReadAsTheGameWrites) {
  EXPECT_EQ(content::text(1, "reminder.title"), "Gold!");
  EXPECT_EQ(content::text(1, "reminder.message"), "Collect taxes from your town");
}

// An index outside the table, above or below, reads English; a key that is not found comes back as
// it was asked for.
TEST(Strings, LookupFallsBackToEnglishThenTheKey) {
  EXPECT_EQ(content::text(42, "tool.roof"), "Roofs");
  EXPECT_EQ(content::text(-1, "tool.roof"), "Roofs");
  EXPECT_EQ(content::text(3, "tool.roof"), "Dächer");
  EXPECT_EQ(content::text(3, "no.such.key"), "no.such.key");
}

TEST(Strings, TheLocalisationServiceShowsTheChosenLanguage) {
  TableLocalization l;
  content::addStringTables(l);
  ASSERT_EQ(l.locales().size(), 10u);
  // Locales keep the positions of the language tables, so 8 is Spanish and 4 Japanese. The second
  // choice shows that switching replaces the first.
  l.selectLocale(8);
  EXPECT_EQ(l.text("panel.shop"), "Tienda");
  l.selectLocale(4);
  EXPECT_EQ(l.text("panel.shop"), "ショップ");
}

}  // namespace
}  // namespace qh::test
