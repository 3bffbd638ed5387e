#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/services.hpp"

// The texts of the interface in the game's ten languages. A label shows the
// text of its key (UIText::key) in the selected language.
//
// How a label gets its words: set its UIText::key (in the scene, Ui::label does)
// and add that key's row to the table in strings.cpp with a text in all ten
// languages (a test holds every table to every key). A text may hold "{}" for
// the label's own `text`, for figures and names the game fills in. Code outside
// the scene reads a key's text through engine().localization().text(key).
namespace qh::content {

struct LanguageTable {
  Locale locale;                             // code and the language's own name
  std::map<std::string, std::string> texts;  // key -> text
};

// In the language order of the menu and the flags: Chinese, English, French,
// German, Japanese, Korean, Portuguese, Russian, Spanish, Turkish.
const std::vector<LanguageTable>& languageTables();

// Every key, in a stable order; each table has a text for each of them.
const std::vector<std::string>& stringKeys();

// Adds the ten tables to a localisation service, in order.
void addStringTables(TableLocalization& localization);

// The text of `key` in language `language` (0..9), English when the language
// has none, the key itself when no table knows it.
std::string text(int language, const std::string& key);

}  // namespace qh::content
