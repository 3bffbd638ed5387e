#pragma once
#include <string>
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/render_data.hpp"
#include "engine/sequence.hpp"
#include "engine/ui.hpp"
#include "world/menus_reach.hpp"
#include "world/subsystem.hpp"

// The menu and the panels it opens (languages, credits), the sound switch, the
// pages the game links to, the rating prompt and the save banner's tap.
//
// Invariants:
//   - wire() comes before any other call: the controller wires it in
//     created(), before the scene hands it its panels.
//   - Menus opens and closes no panel by itself: each goes through the main
//     interface's showPanel / hidePanel / openObject / disableObject (the
//     reach), so every panel keeps the one convention and its open count.
//   - A language is chosen only among those the localization has: saveLanguage
//     refuses any other, so the saved "Language" always names a table. A value
//     a damaged save brings is kept as read but never selected.
//   - Only the switch changes `sound` during play; it saves it and sets the
//     listener's volume and the switch's icon with it, all three together.
//   - Once the player has rated (any stars, or the credits' button), "game"
//     is 2 and the prompt never asks again; "Later" asks again a day after
//     the answer (`timeRate`, saved); a prompt left unanswered asks again at
//     the next start.
//   - `flags` has one sprite per language slot (12) and `stars` the prompt's
//     five; the scene fills them, they never change size.
class Menus : public qh::world::Subsystem<qh::world::MenusReach> {
 public:
  using GO = qh::Handle<qh::GameObject>;
  using Image = qh::Handle<qh::UIImage>;

  int language = 0;
  bool sound = true;
  double timeRate = 0;

  // ---- menu, language, credits, sound ----
  GO PanelMenu, PanelLanguage, PanelCredits;
  Image flag;
  std::vector<qh::SpriteRef> flags = std::vector<qh::SpriteRef>(12);
  Image soundImg;
  qh::SpriteRef soundOn, soundOff;
  // Pages the game links to (the scene sets them); empty: nowhere to go.
  std::string gamePage, otherGamePage;

  // ---- rating prompt ----
  GO panelRate, ratePart1, ratePart2;
  std::vector<GO> stars = std::vector<GO>(5);

  void buttonSaveNotice();  // the save banner: try a failed save again, or close it
  qh::Sequence saveNoticeTapped();

  // ---- menus, language, sound ----
  void getLanguage();
  qh::Sequence startLocalization();
  void buttonShowMenu();
  void buttonHideMenu();
  void buttonShowLanguages();
  void showLanguage();
  void saveLanguage(int n);
  void buttonHideLanguage();
  void buttonShowCredits();
  void showCredits();
  void buttonHideCredits();
  void buttonSound();
  void buttonTollmar();
  // From the menu to one of its panels, the main interface staying out.
  qh::Sequence showSubPanel(GO panel);
  // Asks the platform to open a page; an empty address opens nothing.
  void openPage(const std::string& address);

  // ---- rating prompt ----
  void buttonRateNo();
  void buttonRateYes();
  void buttonRateBad(int n);
  void buttonRateGood(int n);
  qh::Sequence rateGoodE();
  void buttonRate();
  qh::Sequence rateE();

 private:
  void startSequence(qh::Sequence seq) { host().startSequence(std::move(seq)); }
};

// On each flag of the language panel: the language it chooses.
class ButtonLanguage : public qh::Component {
 public:
  int n = 0;  // index into the locales and the flags
  Menus* menus = nullptr;  // the scene's menus, which outlive its buttons
  void setLanguage();
};

// On the menu: the line saying a newer build of the game is downloaded and
// starts next time (the browser's home-screen app fetches one while it plays).
class UpdateNotice : public qh::Component {
 public:
  qh::Handle<qh::UIText> label;
  void update() override;
};
