#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/handle.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

// A tool-bar button's name in the player's language, on a plate beside it: shown
// while the button is held and for a moment after it is let go, so a new player
// learns each icon by pressing it. One tip shows at a time.
class ToolTip : public qh::Component {
 public:
  using GO = qh::Handle<qh::GameObject>;
  static constexpr double kLinger = 1.5;  // seconds after the release
  static constexpr float kPadding = 24.0f;  // each side of the words

  // The plate with its label, hidden until the button is pressed. It keeps the
  // edge nearer the button at `edge` (x in its parent) and grows away from the
  // button toward `side` (-1 left, 1 right) as wide as the words need.
  GO tip;
  float edge = 0.0f;
  float side = -1.0f;
  // The tip on screen, shared by every tip of the tool bar.
  std::shared_ptr<qh::Handle<ToolTip>> showing = std::make_shared<qh::Handle<ToolTip>>();
  // What must stay readable while a name shows (the notices across the top, the
  // top bar): where one of them is, the name moves up or down beside its column,
  // the least way that clears them all, its near edge at `clearEdge`, which is
  // clear of every button of the column. The notices never move, so a tap meant
  // for the town never meets one that slid under it.
  std::shared_ptr<std::vector<GO>> keepClear = std::make_shared<std::vector<GO>>();
  float clearEdge = 0.0f;
  static constexpr float kGap = 10.0f;  // canvas units between a name and what it clears

  void pointerDown() override;
  void pointerUp() override;
  // Its name now, in the language in use, in place of any other; and away.
  void show();
  void hide();
  // Beside its button, or the least way off that clears what must stay readable.
  void place();

  // A little more than the game's fonts need for `text` on one line: a full em for
  // each wide (Chinese, Japanese, Korean) character, seven tenths for the others.
  static float widthOf(std::string_view text, float fontSize);

 private:
  unsigned presses_ = 0;
  float homeY_ = 0.0f;  // the plate's own height beside its button
  bool placed_ = false;
};

// With a mouse, a pointer resting on a tool-bar button shows its name as a press
// does, until it moves off; touch screens never hover. Either way the name on
// screen is kept clear of the notices as they come and go.
class ToolTipHover : public qh::Component {
 public:
  static constexpr double kRest = 0.4;  // seconds on the button before the name shows
  std::shared_ptr<qh::Handle<ToolTip>> showing;  // the tool bar's, shared with its tips
  void update() override;

 private:
  void hover();


  qh::vec2 last_{-1.0f};
  double restingSince_ = 0.0;
  qh::Handle<ToolTip> over_;
  bool shown_ = false;  // this hover showed the name of `over_`
};
