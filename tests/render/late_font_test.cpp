// The CJK font is read only for the languages written in it, or the first time a
// label shows a character the Latin font lacks; a label drawn meanwhile misses
// no character once it is in.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/gl_fixture.hpp"
#include "render/renderer.hpp"
#include "render/text.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

TEST(LocaleNeedsCjk, OnlyChineseJapaneseAndKorean) {
  const std::pair<const char*, bool> kCases[] = {
      {"zh-Hans", true}, {"zh", true}, {"ja", true},  {"ko", true},  {"en", false}, {"fr", false},
      {"de", false},     {"pt", false}, {"ru", false}, {"es", false}, {"tr", false}, {"", false},
      {"jam", false},    {"kok-IN", false},
  };
  for (const auto& [code, needs] : kCases) EXPECT_EQ(render::localeNeedsCjk(code), needs) << code;
}

TEST(FontSet, AFontAddedLaterFillsTheMissingCharacters) {
  render::FontSet fonts;
  std::string err;
  ASSERT_TRUE(fonts.load({render::defaultFontPaths().front()}, &err)) << err;
  EXPECT_EQ(fonts.layout("Gold 日本語", 32, {0, 0, 2000, 100}, TextAlign::Left).missing, 3);
  const uint64_t epoch = fonts.atlasEpoch();
  EXPECT_FALSE(fonts.add("/nonexistent/font.ttf", &err));
  EXPECT_NE(err.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_EQ(fonts.fontCount(), 1u);
  ASSERT_TRUE(fonts.add(render::cjkFontPath(), &err)) << err;
  EXPECT_EQ(fonts.fontCount(), 2u);
  EXPECT_NE(fonts.atlasEpoch(), epoch) << "layouts made before the new font are stale";
  const auto lay = fonts.layout("Gold 日本語", 32, {0, 0, 2000, 100}, TextAlign::Left);
  EXPECT_EQ(lay.missing, 0);
  EXPECT_EQ(lay.quads.size(), 7u);
}

class LateFontInGame : public GameFixture {
 protected:
  // A renderer of its own, so the shared one's fonts do not carry over. Like the
  // shared one it is kept until the process ends: the GL driver's own
  // allocations are then no leak of the test's.
  struct Gpu {
    render::Renderer renderer;
    render::RenderTarget target;
  };
  void SetUp() override {
    std::string why;
    ASSERT_NE(sharedRenderer(&why), nullptr) << "no OpenGL ES 3 context: " << why;
    static auto* kept = new std::vector<std::unique_ptr<Gpu>>();
    gpu = kept->emplace_back(std::make_unique<Gpu>()).get();
    ASSERT_TRUE(gpu->renderer.init(&why)) << why;
    ASSERT_TRUE(gpu->target.create(640, 360, &why)) << why;
  }
  void start(const char* deviceLanguage) {
    bootReturning([&](HeadlessPlatform& p) { p.device.language = deviceLanguage; });
  }
  render::FrameStats draw() {
    h().advance(0.1);
    gpu->renderer.render(h().engine, gpu->target.framebuffer(), 640, 360);
    return gpu->renderer.stats();
  }
  Gpu* gpu = nullptr;
};

struct StartCase {
  const char* language;
  size_t fonts;
};

class LateFontAtStart : public LateFontInGame, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LateFontAtStart, IsReadOnlyForALanguageWrittenInIt) {
  start(GetParam().language);
  const render::FrameStats s = draw();
  EXPECT_EQ(gpu->renderer.fontsLoaded(), GetParam().fonts);
  EXPECT_EQ(s.glyphsMissing, 0);
  EXPECT_GT(s.uiElementsDrawn, 10);
}

INSTANTIATE_TEST_SUITE_P(, LateFontAtStart,
                         ::testing::Values(StartCase{"English", 1}, StartCase{"Russian", 1}, StartCase{"Turkish", 1},
                                           StartCase{"Japanese", 2}, StartCase{"Chinese", 2}, StartCase{"Korean", 2}),
                         [](const auto& info) { return std::string(info.param.language); });

TEST_F(LateFontInGame, ChoosingJapaneseReadsItAndEveryLabelIsWhole) {
  start("English");
  render::FrameStats s = draw();
  EXPECT_EQ(gpu->renderer.fontsLoaded(), 1u);
  EXPECT_EQ(s.glyphsMissing, 0);
  ASSERT_TRUE(pressButton("buttonShowMenu"));
  h().advance(0.3);
  ASSERT_TRUE(pressButton("buttonShowLanguages"));
  h().advance(0.5);
  ASSERT_TRUE(pressButton("saveLanguage:4"));
  h().advance(0.5);
  ASSERT_EQ(admin().menus.language, 4);
  ASSERT_TRUE(pressButton("buttonShowMenu"));
  h().advance(0.5);
  s = draw();
  EXPECT_EQ(gpu->renderer.fontsLoaded(), 2u);
  EXPECT_EQ(s.glyphsMissing, 0);
}

TEST_F(LateFontInGame, TheLanguageNamesOnTheirPanelShowWhole) {
  start("English");
  ASSERT_TRUE(pressButton("buttonShowMenu"));
  h().advance(0.3);
  ASSERT_TRUE(pressButton("buttonShowLanguages"));
  h().advance(0.5);
  EXPECT_EQ(draw().glyphsMissing, 0) << "中文, 日本語 and 한국어 are read from the CJK font in the same frame";
  EXPECT_EQ(gpu->renderer.fontsLoaded(), 2u);
}

// As in a browser, where the font is fetched first: the labels go without it
// until it is there, and are whole in the frame it comes.
TEST_F(LateFontInGame, AFontStillOnItsWayIsAskedForEachFrameUntilItCame) {
  bool there = false;
  int asked = 0;
  gpu->renderer.setLateFont(render::cjkFontPath(), render::localeNeedsCjk, [&] {
    ++asked;
    return there;
  });
  start("Japanese");
  ASSERT_TRUE(pressButton("buttonShowMenu"));
  h().advance(0.5);
  render::FrameStats s = draw();
  EXPECT_EQ(gpu->renderer.fontsLoaded(), 1u);
  EXPECT_GT(s.glyphsMissing, 0);
  draw();
  EXPECT_GE(asked, 2);
  there = true;
  s = draw();
  EXPECT_EQ(gpu->renderer.fontsLoaded(), 2u);
  EXPECT_EQ(s.glyphsMissing, 0);
  const int after = asked;
  draw();
  EXPECT_EQ(asked, after) << "asked no more once read";
}

}  // namespace
}  // namespace qh::test
