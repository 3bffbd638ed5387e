#pragma once
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

// The banner that tells the player about their save: a save that failed (it
// stays until a later save succeeds; a tap tries again at once) or files that
// were damaged and kept aside (a tap closes it). Its text is in the player's
// language.
class SaveNotice : public qh::Component {
 public:
  qh::Handle<qh::UIText> label;

  ~SaveNotice() override;
  void created() override;
  // Shows the notice the save store holds, or hides the banner when there is none.
  void refresh();

  static constexpr const char* kObject = "PanelSaveNotice";
};
