// Menus, language and the sound switch.
#include <string>

#include "engine/engine.hpp"
#include "game/admin.hpp"

using namespace qh;

void Admin::getLanguage() {
  const std::string sys = engine().device().systemLanguage();
  // The device may name a script variant ("ChineseSimplified"); both share one table.
  if (sys.rfind("Chinese", 0) == 0) { language = 0; return; }
  static const char* const names[] = {"Chinese", "English", "French",     "German",  "Japanese",
                                      "Korean",  "Portuguese", "Russian", "Spanish", "Turkish"};
  language = 1;
  for (int i = 0; i < 10; ++i)
    if (sys == names[i]) language = i;
}

// Selecting the locale comes with the language menu.
Sequence Admin::startLocalization() { co_return; }

void Admin::buttonShowMenu() {}
void Admin::buttonHideMenu() {}
void Admin::buttonShowLanguages() {}
void Admin::showLanguage() {}
void Admin::saveLanguage(int) {}
void Admin::buttonHideLanguage() {}
void Admin::buttonShowCredits() {}
void Admin::showCredits() {}
void Admin::buttonHideCredits() {}
void Admin::buttonSound() {}
void Admin::buttonTollmar() {}
