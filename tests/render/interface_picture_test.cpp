// Pictures of the menu, the language panel, the credits, the rating question, the
// tutorial, a palette and a held tool's name in every language: every label's words
// are drawn inside its panel, and the pictures change with the language. QH_PICTURES=dir keeps them as PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "render/gl_fixture.hpp"
#include "render/renderer.hpp"
#include "render/text.hpp"
#include "game/admin.hpp"
#include "save/player_data.hpp"
#include "support/game_fixture.hpp"
#include "ui/tool_tip.hpp"

namespace qh::test {
namespace {

struct Language {
  const char* device;
  const char* code;
};
const Language kLanguages[] = {{"English", "en"}, {"Russian", "ru"},     {"Japanese", "ja"}, {"Chinese", "zh"},
                               {"German", "de"},  {"French", "fr"},      {"Korean", "ko"},   {"Portuguese", "pt"},
                               {"Spanish", "es"}, {"Turkish", "tr"}};

struct Scene {
  const char* name;
  const char* panel;  // what holds the words
};
const Scene kScenes[] = {{"menu", "PanelMenu"},
                         {"languages", "PanelLanguage"},
                         {"credits", "PanelCredits"},
                         {"rating", "panelRate"},
                         {"tutorial", "tutorialTextGui"},
                         {"palette", "PaletteWalls"},
                         {"tooltip", "tipWall"}};
// Held upright the wide panels take a taller shape: they are drawn in long words
// and in Chinese too.
const Scene kUprightScenes[] = {{"shop", "PanelShop"},       {"languages", "PanelLanguage"},
                                {"credits", "PanelCredits"}, {"rating", "panelRate"},
                                {"menu", "PanelMenu"},       {"gold", "PanelGold"}, {"tutorial", "tutorialTextGui"}};
const Language kUprightLanguages[] = {{"German", "de"}, {"Russian", "ru"}, {"Chinese", "zh"}};

// Half the size, each pixel the mean of four: small enough to keep in docs/.
std::vector<uint8_t> halve(const Picture& p) {
  std::vector<uint8_t> out(static_cast<size_t>((p.width / 2) * (p.height / 2) * 4));
  for (int y = 0; y < p.height / 2; ++y)
    for (int x = 0; x < p.width / 2; ++x)
      for (int k = 0; k < 4; ++k) {
        int sum = 0;
        for (int d = 0; d < 4; ++d)
          sum += p.rgba[static_cast<size_t>(((2 * y + d / 2) * p.width + 2 * x + d % 2) * 4 + k)];
        out[static_cast<size_t>((y * (p.width / 2) + x) * 4 + k)] = static_cast<uint8_t>(sum / 4);
      }
  return out;
}

class InterfacePicture : public GameFixture {
 protected:
  // Starts in the device's language and opens the scene's panel as a player does.
  void open(const Scene& s, const char* device) {
    const std::string name = s.name;
    const bool rating = name == "rating", tutorial = name == "tutorial";
    // A new player each time, so the device's language is the one chosen.
    std::filesystem::remove_all(saveDir());
    std::filesystem::create_directories(saveDir());
    boot([&](HeadlessPlatform& p) { p.device.language = device; });
    if (!tutorial) {
      PlayerData::SetInt("game", rating ? 1 : 2);
      PlayerData::SetDouble("timeRate", static_cast<double>(h().platform.clock.unixTime()) - 90000);
      restart();
    }
    if (screen_) h().engine.screen() = *screen_;
    h().runUntil([this] { return !shown("PanelLoad"); }, 60);
    if (name == "palette") {
      pressButton("chooseMat:0");
    } else if (name == "tooltip") {
      // The wall tool held down: its name shows beside it.
      h().touchDown(EngineHarness::rectCentre(*find("ButtonWall")->getComponent<UIRect>()));
      h().runFrames(1);
    } else if (name == "shop" || name == "gold") {
      pressButton(name == "shop" ? "buttonShowShop" : "buttonShowGold");
    } else if (!rating && !tutorial) {
      pressButton("buttonShowMenu");
      advance(0.3);
      if (name == "languages") pressButton("buttonShowLanguages");
      if (name == "credits") pressButton("buttonShowCredits");
    }
    advance(0.5);
  }
  static vec4 rectOf(GameObject& o) { return o.getComponent<UIRect>()->screenRect(); }
  // Opens the scene in the language and draws it: each label shows in its own rect
  // and no word outside the panel. QH_PICTURES keeps the picture, its name after
  // `prefix`, the scene and the language.
  Picture drawn(const Scene& s, const Language& l, const std::string& prefix = "") {
    SCOPED_TRACE(std::string(s.name) + " " + l.code);
    const char* keep = std::getenv("QH_PICTURES");
    open(s, l.device);
    GameObject* panel = find(s.panel);
    if (!panel || !panel->activeInHierarchy()) {
      ADD_FAILURE() << s.panel << " is not shown";
      return {};
    }
    std::vector<UIText*> labels;
    for (UIText* t : panel->getComponentsInChildren<UIText>())
      if (t->gameObject().activeInHierarchy() && !t->displayed().empty()) labels.push_back(t);
    EXPECT_FALSE(labels.empty());
    Picture with = renderPicture(h().engine);
    for (UIText* t : labels) t->enabled = false;
    Picture without = renderPicture(h().engine);
    for (UIText* t : labels) t->enabled = true;
    auto changed = [&](int x, int y) {
      Rgb a = with.at(x, y), b = without.at(x, y);
      return a.r != b.r || a.g != b.g || a.b != b.b;
    };
    // Each label shows, in its own rect.
    for (UIText* t : labels) {
      vec4 r = rectOf(t->gameObject());
      long n = 0, diff = 0;
      for (int y = std::max(0, static_cast<int>(r.y));
           y < std::min(with.height, static_cast<int>(r.w)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x));
             x < std::min(with.width, static_cast<int>(r.z)); ++x, ++n)
          diff += changed(x, y);
      EXPECT_GT(diff, n / 200 + 10)
          << t->gameObject().name() << " \"" << t->displayed() << "\" is not drawn";
    }
    // Nothing of the words outside the panel.
    const vec4 p = rectOf(*panel) + vec4(-2, -2, 2, 2);
    long outside = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x)
        if ((x < p.x || x >= p.z || y < p.y || y >= p.w) && changed(x, y)) ++outside;
    EXPECT_EQ(outside, 0);
    if (keep) {
      std::string err;
      const std::string file = std::string(keep) + "/" + prefix + s.name + "-" + l.code + ".png";
      EXPECT_TRUE(render::writePng(file, with.width / 2, with.height / 2, halve(with), &err))
          << err;
    }
    panels_[s.name] = p;
    return with;
  }
  // The scene's panel in every language side by side, at half size, five a row:
  // one small picture for docs/ of what the ten pictures show.
  void keepSheet(const Scene& s, const std::map<std::string, Picture>& seen) {
    const char* keep = std::getenv("QH_PICTURES");
    if (!keep) return;
    const vec4 r = panels_[s.name] + vec4(-8, -8, 8, 8);
    const Picture& any = seen.at(std::string(s.name) + "/en");
    const int x0 = std::max(0, static_cast<int>(r.x) / 2), y0 = std::max(0, static_cast<int>(r.y) / 2);
    const int cw = std::min(any.width / 2, static_cast<int>(r.z) / 2) - x0;
    const int ch = std::min(any.height / 2, static_cast<int>(r.w) / 2) - y0;
    constexpr int kColumns = 5, kGap = 4;
    const int rows = (static_cast<int>(std::size(kLanguages)) + kColumns - 1) / kColumns;
    const int w = kColumns * cw + (kColumns - 1) * kGap, h = rows * ch + (rows - 1) * kGap;
    std::vector<uint8_t> sheet(static_cast<size_t>(w * h * 4), 255);
    for (size_t i = 0; i < std::size(kLanguages); ++i) {
      const Picture& p = seen.at(std::string(s.name) + "/" + kLanguages[i].code);
      const std::vector<uint8_t> half = halve(p);
      const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
      // Rows run bottom to top: the first row of languages is the top one.
      const int ox = col * (cw + kGap), oy = (rows - 1 - row) * (ch + kGap);
      for (int y = 0; y < ch; ++y)
        std::copy_n(&half[static_cast<size_t>(((y0 + y) * (p.width / 2) + x0) * 4)], cw * 4,
                    &sheet[static_cast<size_t>(((oy + y) * w + ox) * 4)]);
    }
    std::string err;
    EXPECT_TRUE(render::writePng(std::string(keep) + "/" + s.name + "-all.png", w, h, sheet, &err)) << err;
  }
  std::map<std::string, vec4> panels_;  // each scene's panel on screen, as last drawn
  std::optional<Screen> screen_;  // the screen to hold the game on; none: the harness's own
};

TEST_F(InterfacePicture, TheWordsAreDrawnInsideTheirPanelsInEveryLanguage) {
  QH_REQUIRE_GL();
  std::map<std::string, Picture> seen;  // scene/language
  for (const Scene& s : kScenes)
    for (const Language& l : kLanguages) seen[std::string(s.name) + "/" + l.code] = drawn(s, l);
  for (const Scene& s : kScenes) keepSheet(s, seen);
  // The same panel in two languages is two pictures, but where Portuguese and
  // Spanish share their words ("Idioma", "Paredes").
  const std::string kShared[] = {"languages", "palette", "tooltip"};
  for (const Scene& s : kScenes)
    for (size_t i = 0; i < std::size(kLanguages); ++i)
      for (size_t j = i + 1; j < std::size(kLanguages); ++j) {
        if (std::string(kLanguages[i].code) == "pt" && std::string(kLanguages[j].code) == "es" &&
            std::find(std::begin(kShared), std::end(kShared), s.name) != std::end(kShared))
          continue;
        const Picture& a = seen[std::string(s.name) + "/" + kLanguages[i].code];
        const Picture& b = seen[std::string(s.name) + "/" + kLanguages[j].code];
        EXPECT_NE(a.rgba, b.rgba) << s.name << " " << kLanguages[i].code << " "
                                  << kLanguages[j].code;
      }
}

// A notched phone held upright, at pixel ratio 2: the wide panels in their upright
// shape, in long words and in Chinese, keep every word inside.
TEST_F(InterfacePicture, HeldUprightThePanelsKeepTheirWordsInside) {
  QH_REQUIRE_GL();
  screen_ = Screen{780, 1688, 192, vec4(0, 68, 0, 94)};
  for (const Scene& s : kUprightScenes)
    for (const Language& l : kUprightLanguages) drawn(s, l, "upright-");
}

// Words that run past their label spill onto the buttons around it. Every label,
// laid out as the renderer lays it out (shrunk, wrapped or shortened to fit) on a
// phone held either way, keeps its ink inside its own rect and inside the plate
// it is drawn on, with a margin, in every language, the figures at their largest.
TEST_F(InterfacePicture, EveryLabelsWordsFitItsPlateInEveryLanguage) {
  render::FontSet fonts;
  std::string err;
  ASSERT_TRUE(fonts.load(render::defaultFontPaths(), &err)) << err;
  bootReturning();
  // The figures at the most a town of the last level shows.
  const std::pair<const char*, const char*> kLargest[] = {
      {"textGold", "1880708"},          {"textCrowns", "1200/1200"},     {"textDiamonds", "88888"},
      {"taxesText1", "1160000"},        {"taxesText2", "2320000"},       {"taxesText4", "4640000"},
      {"colectDiamondsText", "1160"},   {"colectDiamonds2Text", "2320"}, {"dimondsCrownsText", "40/1200"},
      {"diamondsShopText", "88888"},    {"crownsShopText", "1200"},      {"costLevelUpText", "1160"}};
  for (auto [name, figure] : kLargest) {
    GameObject* o = find(name);
    ASSERT_TRUE(o) << name;
    o->getComponent<UIText>()->text = figure;
  }
  std::vector<UIText*> labels;
  for (GameObject* o : h().engine.allObjects())
    if (auto* t = o->getComponent<UIText>()) labels.push_back(t);
  std::vector<ToolTip*> tips;
  for (GameObject* o : h().engine.allObjects())
    if (auto* t = o->getComponent<ToolTip>()) tips.push_back(t);
  ASSERT_GT(tips.size(), 6u);
  // Panels measured open, as a player sees them.
  for (GameObject* o : h().engine.allObjects())
    if (o->localScale() == vec3(0.0f)) o->setLocalScale(vec3(1, 1, 1));
  // The visible plate under a label: the nearest image that shows, or the look
  // of a button whose hit area is wider than its picture.
  auto plateOf = [&](UIText& t) -> GameObject* {
    const vec4 own = rectOf(t.gameObject());
    const vec2 centre((own.x + own.z) * 0.5f, (own.y + own.w) * 0.5f);
    for (GameObject* p = t.gameObject().parent(); p; p = p->parent()) {
      auto* img = p->getComponent<UIImage>();
      if (!img) continue;
      // A caption over a picture lies on what holds the picture.
      const vec4 r = rectOf(*p);
      if (centre.x < r.x || centre.x > r.z || centre.y < r.y || centre.y > r.w) continue;
      if (img->sprite || img->color.a > 0.0f) return p;
      for (GameObject* c : p->children())
        if (c->name() == "look") return c;
    }
    return nullptr;
  };
  constexpr float kMargin = 8.0f;  // canvas units of plate kept clear round the words
  for (const Screen& screen :
       {Screen{844, 390, 96, vec4(47, 21, 47, 0)}, Screen{390, 844, 96, vec4(0, 34, 0, 47)}})
    for (int l = 0; l < 10; ++l) {
      h().engine.screen() = screen;
      h().runFrames(1);
      const float sf = find("Canvas")->getComponent<Canvas>()->scaleFactor();
      h().platform.localization.selectLocale(l);
      for (ToolTip* t : tips) t->pointerDown();
      for (UIText* t : labels) {
        const std::string words = t->displayed();
        if (words.empty()) continue;
        const vec4 box = rectOf(t->gameObject());
        const float scale = std::abs(t->gameObject().lossyScale().y / find("Canvas")->lossyScale().y);
        const float px = t->fontSize * sf * scale;
        const auto fitted = fonts.fit(words, t->shorter(), px,
                                      t->smallest > 0.0f ? t->smallest * sf * scale : px, box, t->align);
        vec4 ink(1e9f, 1e9f, -1e9f, -1e9f);
        for (const auto& q : fitted.layout.quads)
          ink = vec4(glm::min(vec2(ink), vec2(q.x0, q.y0)), glm::max(vec2(ink.z, ink.w), vec2(q.x1, q.y1)));
        GameObject* plate = plateOf(*t);
        const float m = kMargin * sf;
        const vec4 room = plate ? rectOf(*plate) + vec4(m, m, -m, -m) : box;
        const std::string where = std::to_string(screen.width) + " x " + std::to_string(screen.height) + " " +
                                  t->gameObject().parent()->name() + "/" + t->gameObject().name() + " \"" +
                                  (fitted.shortened ? t->shorter() : words) + "\" at " +
                                  std::to_string(fitted.pixelSize);
        EXPECT_TRUE(fitted.fits) << where << " runs out of its rect " << box.x << ".." << box.z << " x " << box.y
                                 << ".." << box.w;
        EXPECT_TRUE(ink.x >= room.x - 1 && ink.z <= room.z + 1 && ink.y >= room.y - 1 && ink.w <= room.w + 1)
            << where << " inks " << ink.x << ".." << ink.z << " x " << ink.y << ".." << ink.w << " on "
            << (plate ? plate->name() : "its rect") << " " << room.x << ".." << room.z << " x " << room.y << ".."
            << room.w;
      }
    }
}

// No words smaller than 11 CSS pixels: on a phone at pixel ratio 3 held upright
// and sideways, and in the desktop window, every label's smallest size, through
// the scale its panel opens at.
TEST_F(InterfacePicture, NoWordsAreSmallerThanElevenCssPixels) {
  bootReturning();
  std::vector<UIText*> labels;
  for (GameObject* o : h().engine.allObjects())
    if (auto* t = o->getComponent<UIText>()) labels.push_back(t);
  const Screen screens[] = {Screen{1170, 2532, 288, vec4(0, 102, 0, 141)},
                            Screen{2532, 1170, 288, vec4(141, 63, 141, 0)}, Screen{1280, 720, 96, vec4(0.0f)}};
  std::vector<GameObject*> closed;  // the panels, opened for the measure at their fitting scale
  for (GameObject* o : h().engine.allObjects())
    if (o->localScale() == vec3(0.0f)) closed.push_back(o);
  for (const Screen& screen : screens) {
    h().engine.screen() = screen;
    h().runFrames(1);
    for (GameObject* o : closed) {
      auto* r = o->getComponent<UIRect>();
      const float open = r ? r->fitScale(Hints::kPanelMargin) : 1.0f;
      o->setLocalScale(vec3(open, open, 1));
    }
    const float cssPerPixel = 96.0f / screen.dpi;
    const float sf = find("Canvas")->getComponent<Canvas>()->scaleFactor();
    for (UIText* t : labels) {
      const float scale = std::abs(t->gameObject().lossyScale().y / find("Canvas")->lossyScale().y);
      const float least = (t->smallest > 0.0f ? std::min(t->smallest, t->fontSize) : t->fontSize) * sf * scale;
      EXPECT_GE(least * cssPerPixel, 11.0f)
          << screen.width << " x " << screen.height << " " << t->gameObject().parent()->name() << "/"
          << t->gameObject().name() << " at " << least * cssPerPixel << " CSS px";
    }
  }
}

// A panel is a solid card: opened over a town of walls and over the empty sea,
// its face inside the rim is the same picture.
TEST_F(InterfacePicture, APanelsFaceIsTheSameOverTheTownAndOverTheSea) {
  QH_REQUIRE_GL();
  struct Opened {
    const char* panel;
    const char* op;
  };
  const Opened kPanels[] = {{"PanelMenu", "buttonShowMenu"}, {"PanelShop", "buttonShowShop"}};
  auto face = [&](bool town, const Opened& o) {
    std::filesystem::remove_all(saveDir());
    std::filesystem::create_directories(saveDir());
    boot();
    PlayerData::SetInt("game", 2);
    if (town) {
      // Walls and windows in the screen's middle, a level high, under every panel.
      for (int z = 14; z <= 25; ++z)
        for (int x = 14; x <= 25; ++x) {
          admin().town.cubesByt(x, 0, z) = 50;
          admin().town.cubesByt(x, 1, z) = static_cast<uint8_t>((x + z) % 2 ? 50 : 56);
          admin().town.colors(x, 1, z) = static_cast<uint8_t>((x * 7 + z) % 12);
        }
      PlayerData::SaveCubes();
    }
    restart();
    h().runUntil([this] { return !shown("PanelLoad"); }, 60);
    pressButton(o.op);
    advance(0.5);
    Picture pic = renderPicture(h().engine);
    // The rim is 48 canvas units of the sliced card; inside it only the face.
    const float inset = 48.0f * find("Canvas")->getComponent<Canvas>()->scaleFactor() + 2.0f;
    const vec4 r = rectOf(*find(o.panel)) + vec4(inset, inset, -inset, -inset);
    std::vector<int> inside;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.w); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.z); ++x) {
        const Rgb c = pic.at(x, y);
        inside.insert(inside.end(), {c.r, c.g, c.b});
      }
    return inside;
  };
  for (const Opened& o : kPanels) {
    SCOPED_TRACE(o.panel);
    const auto overTown = face(true, o), overSea = face(false, o);
    ASSERT_FALSE(overSea.empty());
    ASSERT_EQ(overTown.size(), overSea.size());
    long differ = 0;
    for (size_t i = 0; i < overTown.size(); ++i) differ += overTown[i] != overSea[i];
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
}  // namespace qh::test
