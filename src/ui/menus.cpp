// Menus, language and the sound switch.
#include <string>

#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "save/player_data.hpp"
#include "ui/menus.hpp"

using namespace qh;

namespace {

void setFlag(const Admin& a, int n) {
  if (a.flag && n >= 0 && static_cast<size_t>(n) < a.flags.size() && a.flags[static_cast<size_t>(n)])
    a.flag->sprite = a.flags[static_cast<size_t>(n)];
}

}  // namespace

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

Sequence Admin::startLocalization() {
  Localization& loc = engine().localization();
  co_await until([&loc] { return loc.initialized(); });
  const int locales = static_cast<int>(loc.locales().size());
  // A language the service has no table for (a damaged save) reads as one out of range.
  if (language >= 0 && language <= 11 && language < locales) {
    loc.selectLocale(language);
    setFlag(*this, language);
  } else {
    loc.selectLocale(2);
  }
}

void Admin::buttonShowMenu() { showPanel(PanelMenu); }
void Admin::buttonHideMenu() { hidePanel(PanelMenu); }

void Admin::buttonShowLanguages() { startSequence(showSubPanel(PanelLanguage)); }
void Admin::showLanguage() { startSequence(showSubPanel(PanelLanguage)); }
void Admin::buttonHideLanguage() { hidePanel(PanelLanguage); }

void Admin::buttonShowCredits() { startSequence(showSubPanel(PanelCredits)); }
void Admin::showCredits() { startSequence(showSubPanel(PanelCredits)); }
void Admin::buttonHideCredits() { hidePanel(PanelCredits); }

// From the menu to one of its panels: the main interface stays out meanwhile.
Sequence Admin::showSubPanel(GO panel) {
  ambience.makeSoundClic();
  co_await disableObject(PanelMenu, 0.2);
  openObject(panel, 0.2);
}

void ButtonLanguage::setLanguage() {
  if (Admin::admin) Admin::admin->saveLanguage(n);
}

void Admin::saveLanguage(int n) {
  Localization& loc = engine().localization();
  // Only a language the service has: a stray index must not leave every label blank.
  if (n < 0 || n >= static_cast<int>(loc.locales().size())) return;
  language = n;
  loc.selectLocale(n);
  setFlag(*this, n);
  PlayerData::SetInt("Language", n);
  buttonHideLanguage();
}

void Admin::buttonSound() {
  if (sound) {
    sound = false;
    if (soundImg) soundImg->sprite = soundOff;
    engine().setListenerVolume(0.0f);
    PlayerData::SetBool("sound", false);
  } else {
    sound = true;
    if (soundImg) soundImg->sprite = soundOn;
    engine().setListenerVolume(1.0f);
    PlayerData::SetBool("sound", true);
    ambience.makeSoundClic();
  }
}

void Admin::buttonTollmar() {
  ambience.makeSoundClic();
  openPage(otherGamePage);
}

void Admin::openPage(const std::string& address) {
  if (!address.empty()) engine().device().openURL(address);
}

void UpdateNotice::update() {
  if (label) label->gameObject().setActive(engine().device().updateReady());
}
