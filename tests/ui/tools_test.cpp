// The tool bar and its palettes, pressed as the player presses them.
#include <gtest/gtest.h>

#include "support/town_helpers.hpp"

namespace qh::test {
namespace {

// The tests press buttons by their binding and then read two things: the state kept in Admin's
// tools, and what is on screen. For the five chooseMat:N palettes, choosingMat holds N + 1, so
// chooseMat:4 gives 5, and 0 means that no palette is open.
class Tools : public TownFixture {
 protected:
  // Opens a palette and waits for it to grow in.
  void open(const std::string& binding) {
    pressButton(binding);
    advance(0.25);
  }
  // An image that is not set reads as null, so comparing it with a real sprite fails the check
  // instead of crashing the test.
  SpriteRef sprite(const Admin::Image& img) { return img ? img->sprite : nullptr; }
};

// One press and the state it must leave. The type alone does not tell the tools apart, since
// select and wall both give 50; selectedB and the select flag do. The button field is the binding
// to press, while pressed is the name of the scene object behind it.
struct ToolCase {
  const char* button;
  int selectedB;
  int type;
  bool select;
  bool specials;  // the specials buttons show
  bool roofColours;
  const char* pressed;
};

class ToolButtons : public Tools, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolButtons, EachToolSetsItsState) {
  const ToolCase c = GetParam();
  startWith({});
  // Start from another tool so every button does its whole work.
  pressButton(std::string(c.button) == "buttonWindow" ? "buttonWall" : "buttonWindow");
  advance(0.2);
  pressButton(c.button);
  // The specials buttons are showing from the tool before and take 0.1 s to shrink away, so
  // without this wait the cases that expect them hidden could still find them.
  advance(0.2);
  Admin& a = admin();
  EXPECT_EQ(a.tools.selectedB, c.selectedB);
  EXPECT_EQ(a.tools.type, c.type);
  EXPECT_EQ(a.tools.select, c.select);
  EXPECT_EQ(a.tools.special, 0);
  EXPECT_EQ(shown("ButtonSpecials"), c.specials);
  EXPECT_EQ(shown("ButtonSpecialsMore"), c.specials);
  EXPECT_EQ(a.tools.colorRoof, c.roofColours);
  EXPECT_EQ(a.tools.ButtonAux, find(c.pressed));
  EXPECT_EQ(find(c.pressed)->localScale(), vec3(0.9f, 0.9f, 0));
  if (c.specials) {
    // With no special chosen, the roof tool shows a picture of its own, while walls and windows
    // share the first of the wall specials.
    EXPECT_EQ(sprite(a.tools.imageSpecial), c.roofColours ? a.tools.roof0 : a.tools.spriteSpecials1[0]);
  }
}

// The binding doubles as the test's name, so it must be unique here and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Bar, ToolButtons,
    ::testing::Values(ToolCase{"buttonSelect", 1, 50, true, false, false, "ButtonSelect"},
                      ToolCase{"buttonDelete", 0, 0, false, false, false, "ButtonDelete"},
                      ToolCase{"buttonWall", 2, 50, false, true, false, "ButtonWall"},
                      ToolCase{"buttonWindow", 3, 56, false, true, false, "ButtonWindow"},
                      ToolCase{"buttonRoof", 4, 100, false, true, true, "ButtonRoof"},
                      ToolCase{"buttonOrnament", 5, 1, false, false, false, "ButtonOrnament"}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(Tools, SelectedToolAgainOnlyReappliesItsCodeAndClosesThePalette) {
  startWith({}, [] {
    // Unlocks are indexed by piece code: entry 3 of the windows is 56 + 3 = 59. Left locked, the
    // pick below would open the shop instead of choosing it.
    Admin::admin->economy.unlocks[59] = 1;
    PlayerData::SaveUnlocks();
  });
  pressButton("buttonWindow");
  open("chooseMat:1");
  pressButton("buttonsWindows:3");
  advance(0.25);
  ASSERT_EQ(admin().tools.type, 59);
  pressButton("buttonSpecial");
  ASSERT_EQ(admin().tools.special, 1);
  open("chooseMat:4");
  ASSERT_EQ(admin().tools.choosingMat, 5);
  // The window tool is already selected, so the press keeps the chosen 59 rather than going back
  // to 56. Coming from another tool, the same button would also have cleared the special.
  pressButton("buttonWindow");
  EXPECT_EQ(admin().tools.type, 59);
  EXPECT_EQ(admin().tools.choosingMat, 0);
  EXPECT_EQ(admin().tools.special, 1);  // the rest of the button's work is skipped
  EXPECT_EQ(admin().tools.ButtonAux, find("ButtonWindow"));
  advance(0.25);
  EXPECT_FALSE(shown("PaletteColors"));
}

TEST_F(Tools, LockedEntriesOpenTheShopAndChangeNothing) {
  startWith({});
  const SpriteRef wallLook = sprite(admin().tools.imageWall);
  for (const char* pick : {"buttonsWalls:2", "buttonsWindows:4", "buttonsRoofs:3",
                           "buttonsOrnaments:1", "buttonsColors:7"}) {
    SCOPED_TRACE(pick);
    const std::string op(pick);
    // Matches the start of the binding to find the palette that holds the entry: "buttonsRoofs:3"
    // opens chooseMat:2, and whatever matches none of the first four goes to the colours.
    const std::string palette = op.rfind("buttonsWalls", 0) == 0      ? "chooseMat:0"
                                : op.rfind("buttonsWindows", 0) == 0  ? "chooseMat:1"
                                : op.rfind("buttonsRoofs", 0) == 0    ? "chooseMat:2"
                                : op.rfind("buttonsOrnaments", 0) == 0 ? "chooseMat:3"
                                                                       : "chooseMat:4";
    open(palette);
    pressButton(pick);
    advance(0.25);
    EXPECT_TRUE(shown("PanelShop"));
    // Code 50 with selectedB 1 is the select tool the town starts with, so a refused pick must not
    // switch tools either.
    EXPECT_EQ(admin().tools.type, 50);
    EXPECT_EQ(admin().tools.selectedB, 1);
    EXPECT_EQ(admin().tools.color, 0);
    EXPECT_EQ(admin().tools.ButtonWallValue, 50);
    EXPECT_EQ(sprite(admin().tools.imageWall), wallLook);
    // Close the shop the way its placeholder allows, so the next pick starts clean.
    find("PanelShop")->setActive(false);
    admin().hints.showMainGui();
    // A palette left open would keep the next one from opening, so it is closed here first.
    if (admin().tools.choosingMat != 0) pressButton("buttonColor");
    advance(0.25);
  }
}

TEST_F(Tools, PaletteEntriesSwitchToTheirTool) {
  startWith({}, [] {
    Admin& a = *Admin::admin;
    a.economy.unlocks[59] = 1;
    a.economy.unlocks[49] = 1;
    a.economy.unlocks[53] = 1;
    PlayerData::SaveUnlocks();
  });
  pressButton("buttonWall");
  advance(0.15);
  // Turns a special on so that the window pick below has something to clear.
  pressButton("buttonSpecial");
  ASSERT_EQ(admin().tools.special, 1);
  open("chooseMat:1");
  pressButton("buttonsWindows:3");
  EXPECT_EQ(admin().tools.type, 59);
  EXPECT_EQ(admin().tools.selectedB, 3);
  EXPECT_EQ(admin().tools.special, 0);
  EXPECT_EQ(admin().tools.ButtonAux, find("ButtonWindow"));
  EXPECT_EQ(sprite(admin().tools.imageWindow), admin().tools.spriteWindows[3]);
  advance(0.25);
  EXPECT_FALSE(shown("PaletteWindows"));

  open("chooseMat:2");
  pressButton("buttonsRoofs:3");
  // Roof codes do not count up from the tool's first 100 as walls do from 50 and windows from 56:
  // entry 3 is 49.
  EXPECT_EQ(admin().tools.type, 49);
  EXPECT_EQ(admin().tools.selectedB, 4);
  EXPECT_EQ(admin().tools.ButtonRoofValue, 49);
  advance(0.25);

  open("chooseMat:0");
  pressButton("buttonsWalls:3");
  EXPECT_EQ(admin().tools.type, 53);
  EXPECT_EQ(admin().tools.ButtonWallValue, 53);
  advance(0.25);
  // The wall button now places the chosen wall.
  pressButton("buttonSelect");
  pressButton("buttonWall");
  EXPECT_EQ(admin().tools.type, 53);
}

TEST_F(Tools, OnePaletteAtATime) {
  startWith({});
  open("chooseMat:4");
  EXPECT_EQ(admin().tools.choosingMat, 5);
  // With the colours open, this press is ignored rather than swapping palettes, so choosingMat
  // stays at 5.
  pressButton("chooseMat:0");
  advance(0.25);
  EXPECT_EQ(admin().tools.choosingMat, 5);
  EXPECT_FALSE(shown("PaletteWalls"));
  pressButton("buttonColor");
  advance(0.25);
  EXPECT_EQ(admin().tools.choosingMat, 0);
  EXPECT_FALSE(shown("PaletteColors"));
  open("chooseMat:0");
  EXPECT_EQ(admin().tools.choosingMat, 1);
  EXPECT_TRUE(shown("PaletteWalls"));
}

TEST_F(Tools, QuickSecondTapKeepsWhatItOpens) {
  startWith({});
  open("chooseMat:4");
  pressButton("buttonColor");  // closes; the palette shrinks for 0.2 s
  pressButton("chooseMat:4");  // and opens again before it is gone
  // Waits past the 0.2 s shrink, so that a hide left over from the closing tap would have taken
  // effect by now and be caught.
  advance(0.4);
  EXPECT_EQ(admin().tools.choosingMat, 5);
  EXPECT_TRUE(shown("PaletteColors"));
  EXPECT_EQ(find("PaletteColors")->localScale(), vec3(1, 1, 0));

  pressButton("buttonOrnament");  // hides the specials buttons over 0.1 s
  pressButton("buttonWall");      // shows them again at once
  advance(0.3);
  EXPECT_TRUE(shown("ButtonSpecials"));
  EXPECT_TRUE(shown("ButtonSpecialsMore"));
}

TEST_F(Tools, SpecialsToggleAndPalettes) {
  startWith({}, [] {
    // Specials are numbered one above their index, as 0 stands for none: index 2 here is special 3
    // below.
    Admin::admin->economy.unlocksSpecials[2] = 1;
    PlayerData::SaveUnlocks();
  });
  pressButton("buttonRoof");
  advance(0.15);  // the specials buttons grow in
  pressButton("buttonSpecial");
  EXPECT_EQ(admin().tools.special, 0);  // no roof special chosen yet
  open("chooseMatSp");
  // The one specials button opens a different palette by tool: 7 for roofs, and 6 for walls
  // further down.
  EXPECT_EQ(admin().tools.choosingMat, 7);
  pressButton("buttonsSpecials:0");  // roof special 1 is still locked
  EXPECT_TRUE(shown("PanelShop"));
  EXPECT_EQ(admin().tools.special, 0);
  find("PanelShop")->setActive(false);
  admin().hints.showMainGui();
  advance(0.25);

  pressButton("buttonWall");
  advance(0.15);
  pressButton("buttonSpecial");
  // The first wall special needs no unlocking here, and a second press switches it off again.
  EXPECT_EQ(admin().tools.special, 1);
  pressButton("buttonSpecial");
  EXPECT_EQ(admin().tools.special, 0);
  open("chooseMatSp");
  EXPECT_EQ(admin().tools.choosingMat, 6);
  pressButton("buttonsSpecials:2");
  EXPECT_EQ(admin().tools.special, 3);
  EXPECT_EQ(admin().tools.ButtonSpecialValue, 3);
  EXPECT_EQ(admin().tools.choosingMat, 0);
  EXPECT_EQ(sprite(admin().tools.imageSpecial), admin().tools.spriteSpecials1[2]);
  // Switching tools drops the special.
  pressButton("buttonWindow");
  EXPECT_EQ(admin().tools.special, 0);
}

TEST_F(Tools, RoofToolShowsRoofColours) {
  startWith({}, [] {
    Admin::admin->economy.unlocksColors[2] = 1;
    PlayerData::SaveUnlocks();
  });
  Admin& a = admin();
  open("chooseMat:4");
  pressButton("buttonsColors:2");
  EXPECT_EQ(a.tools.color, 2);
  EXPECT_EQ(sprite(a.tools.imageColor), a.tools.spriteColors[2]);
  advance(0.25);
  pressButton("buttonRoof");
  EXPECT_TRUE(a.tools.colorRoof);
  // The chosen index stays 2 across the switch; only the sprite set it is drawn from changes, and
  // the ornament tool brings the first set back.
  EXPECT_EQ(sprite(a.tools.imageColor), a.tools.spriteColorsR[2]);
  EXPECT_EQ(sprite(a.tools.imageColors[0]), a.tools.spriteColorsR[0]);
  EXPECT_EQ(sprite(a.tools.imageColors[2]), a.tools.spriteColorsR[2]);
  EXPECT_NE(sprite(a.tools.imageColors[5]), a.tools.spriteColorsR[5]);  // locked entries keep their look
  pressButton("buttonOrnament");
  EXPECT_FALSE(a.tools.colorRoof);
  EXPECT_EQ(sprite(a.tools.imageColor), a.tools.spriteColors[2]);
  EXPECT_EQ(sprite(a.tools.imageColors[2]), a.tools.spriteColors[2]);
}

}  // namespace
}  // namespace qh::test
