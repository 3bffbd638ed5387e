#pragma once
#include "engine/object.hpp"
#include "engine/ui.hpp"

// On each flag of the language panel: the language it chooses.
class ButtonLanguage : public qh::Component {
 public:
  int n = 0;  // index into the locales and the flags
  void setLanguage();
};

// On the menu: the line saying a newer build of the game is downloaded and
// starts next time (the browser's home-screen app fetches one while it plays).
class UpdateNotice : public qh::Component {
 public:
  qh::Handle<qh::UIText> label;
  void update() override;
};
