#pragma once
#include "engine/object.hpp"

// On each flag of the language panel: the language it chooses.
class ButtonLanguage : public qh::Component {
 public:
  int n = 0;  // index into the locales and the flags
  void setLanguage();
};
