// Menus, language and the sound switch.
#include <cassert>
#include <string>

#include "engine/engine.hpp"
#include "save/player_data.hpp"
#include "ui/menus.hpp"

using namespace qh;

namespace {

void setFlag(const Menus& m, int n) {
  assert(m.flags.size() == 12);
  if (m.flag && n >= 0 && static_cast<size_t>(n) < m.flags.size() && m.flags[static_cast<size_t>(n)])
    m.flag->sprite = m.flags[static_cast<size_t>(n)];
}

}  // namespace

void Menus::getLanguage() {
  const std::string sys = engine().device().systemLanguage();
  // The device may name a script variant ("ChineseSimplified"); both share one table.
  if (sys.rfind("Chinese", 0) == 0) { language = 0; return; }
  static const char* const names[] = {"Chinese", "English", "French",     "German",  "Japanese",
                                      "Korean",  "Portuguese", "Russian", "Spanish", "Turkish"};
  language = 1;
  for (int i = 0; i < 10; ++i)
    if (sys == names[i]) language = i;
}

Sequence Menus::startLocalization() {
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

void Menus::buttonShowMenu() { reach_->showPanel(PanelMenu); }
void Menus::buttonHideMenu() { reach_->hidePanel(PanelMenu); }

void Menus::buttonShowLanguages() { startSequence(showSubPanel(PanelLanguage)); }
void Menus::showLanguage() { startSequence(showSubPanel(PanelLanguage)); }
void Menus::buttonHideLanguage() { reach_->hidePanel(PanelLanguage); }

void Menus::buttonShowCredits() { startSequence(showSubPanel(PanelCredits)); }
void Menus::showCredits() { startSequence(showSubPanel(PanelCredits)); }
void Menus::buttonHideCredits() { reach_->hidePanel(PanelCredits); }

// From the menu to one of its panels: the main interface stays out meanwhile.
Sequence Menus::showSubPanel(GO panel) {
  reach_->makeSoundClic();
  co_await reach_->disableObject(PanelMenu, 0.2);
  reach_->openObject(panel, 0.2);
}

void ButtonLanguage::setLanguage() {
  if (menus) menus->saveLanguage(n);
}

void Menus::saveLanguage(int n) {
  Localization& loc = engine().localization();
  // Only a language the service has: a stray index must not leave every label blank.
  if (n < 0 || n >= static_cast<int>(loc.locales().size())) return;
  language = n;
  loc.selectLocale(n);
  setFlag(*this, n);
  PlayerData::SetInt("Language", n);
  buttonHideLanguage();
}

void Menus::buttonSound() {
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
    reach_->makeSoundClic();
  }
}

void Menus::buttonTollmar() {
  reach_->makeSoundClic();
  openPage(otherGamePage);
}

void Menus::openPage(const std::string& address) {
  if (!address.empty()) engine().device().openURL(address);
}

void UpdateNotice::update() {
  if (label) label->gameObject().setActive(engine().device().updateReady());
}
