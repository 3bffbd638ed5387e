#include <gtest/gtest.h>

#include "app/options.hpp"

using qh::app::parseOptions;

TEST(Options, DefaultsWithNoArguments) {
  auto r = parseOptions(std::vector<std::string>{});
  EXPECT_FALSE(r.exit);
  EXPECT_FALSE(r.options.headless);
  EXPECT_FALSE(r.options.fullscreen);
  EXPECT_FALSE(r.options.stats);
  EXPECT_FALSE(r.options.saveDir);
  EXPECT_FALSE(r.options.script);
  EXPECT_FALSE(r.options.screenshot);
  EXPECT_FALSE(r.options.windowSizeGiven);
  EXPECT_EQ(r.options.windowWidth, 1280);
  EXPECT_EQ(r.options.windowHeight, 720);
  EXPECT_FLOAT_EQ(r.options.renderScale, 1.0f);
  EXPECT_FALSE(r.options.after.has_value());
}

TEST(Options, HelpListsEveryOptionAndExitsZero) {
  auto r = parseOptions({"--help"});
  EXPECT_TRUE(r.exit);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.err.empty());
  for (const char* o : {"--help", "--version", "--headless", "--save-dir", "--script", "--window",
                        "--fullscreen", "--screenshot", "--after", "--stats", "--render-scale",
                        "--write-behind", "--export-model", "--base-plate"})
    EXPECT_NE(r.out.find(o), std::string::npos) << o;
  // --help wins over what follows, even bad options.
  auto r2 = parseOptions({"--headless", "--help", "--bogus"});
  EXPECT_EQ(r2.exitCode, 0);
  EXPECT_EQ(r2.out, qh::app::usage());
}

TEST(Options, Version) {
  auto r = parseOptions({"--version"});
  EXPECT_TRUE(r.exit);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("quayholm ", 0), 0u);
  EXPECT_EQ(r.out.back(), '\n');
}

TEST(Options, EveryOptionWithItsValue) {
  auto r = parseOptions({"--headless", "--save-dir", "/tmp/s", "--script", "play.txt", "--window",
                         "800x600", "--fullscreen", "--screenshot", "shot.png", "--after", "2.5",
                         "--stats", "--render-scale", "0.5", "--write-behind", "--export-model",
                         "town.glb", "--base-plate"});
  ASSERT_FALSE(r.exit) << r.err;
  const auto& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(*o.saveDir, "/tmp/s");
  EXPECT_EQ(*o.script, "play.txt");
  EXPECT_EQ(o.windowWidth, 800);
  EXPECT_EQ(o.windowHeight, 600);
  EXPECT_TRUE(o.windowSizeGiven);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(*o.screenshot, "shot.png");
  EXPECT_DOUBLE_EQ(*o.after, 2.5);
  EXPECT_TRUE(o.stats);
  EXPECT_FLOAT_EQ(o.renderScale, 0.5f);
  EXPECT_TRUE(o.writeBehind);
  EXPECT_EQ(*o.exportModel, "town.glb");
  EXPECT_TRUE(o.basePlate);
}

TEST(Options, ValuesJoinedWithEquals) {
  auto r = parseOptions({"--save-dir=/a b", "--window=1920x1080", "--after=0", "--render-scale=1"});
  ASSERT_FALSE(r.exit) << r.err;
  EXPECT_EQ(*r.options.saveDir, "/a b");
  EXPECT_EQ(r.options.windowWidth, 1920);
  EXPECT_DOUBLE_EQ(*r.options.after, 0.0);
  EXPECT_FLOAT_EQ(r.options.renderScale, 1.0f);
}

namespace {
void expectUsageError(std::vector<std::string> args, const std::string& fragment) {
  auto r = parseOptions(args);
  EXPECT_TRUE(r.exit) << fragment;
  EXPECT_EQ(r.exitCode, 2) << fragment;
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find(fragment), std::string::npos) << r.err;
  // One line.
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}
}  // namespace

TEST(Options, BadCommandLinesExitWithTwoAndOneLine) {
  expectUsageError({"--bogus"}, "unknown option --bogus");
  expectUsageError({"-x"}, "unknown option -x");
  expectUsageError({"stray"}, "unexpected argument 'stray'");
  expectUsageError({"--save-dir"}, "--save-dir needs a folder");
  expectUsageError({"--script"}, "--script needs a file");
  expectUsageError({"--screenshot"}, "--screenshot needs a file");
  expectUsageError({"--save-dir="}, "--save-dir needs a folder");
  expectUsageError({"--window"}, "--window needs a size");
  expectUsageError({"--window", "800"}, "'800' is not a size");
  expectUsageError({"--window", "800x"}, "is not a size");
  expectUsageError({"--window", "0x600"}, "is not a size");
  expectUsageError({"--window", "-5x600"}, "is not a size");
  expectUsageError({"--window", "800x600x2"}, "is not a size");
  expectUsageError({"--after"}, "--after needs a number");
  expectUsageError({"--after", "soon"}, "'soon' is not a number");
  expectUsageError({"--after", "-1"}, "is not a number of seconds >= 0");
  expectUsageError({"--after", "nan"}, "is not a number");
  expectUsageError({"--after", "5s"}, "is not a number");
  expectUsageError({"--render-scale", "0"}, "not a number in (0, 1]");
  expectUsageError({"--render-scale", "1.5"}, "not a number in (0, 1]");
  expectUsageError({"--render-scale", "x"}, "not a number in (0, 1]");
  expectUsageError({"--render-scale"}, "--render-scale needs a number");
  expectUsageError({"--headless=yes"}, "--headless takes no value");
  expectUsageError({"--help=1"}, "--help takes no value");
  expectUsageError({"--export-model"}, "--export-model needs a file");
  expectUsageError({"--export-model="}, "--export-model needs a file");
  expectUsageError({"--base-plate"}, "--base-plate goes with --export-model");
  expectUsageError({"--export-model", "a.glb", "--base-plate=1"}, "--base-plate takes no value");
}

TEST(Options, AValueMayLookLikeAnything) {
  // The value after an option is taken as it is, even if it starts with dashes.
  auto r = parseOptions({"--save-dir", "--weird"});
  ASSERT_FALSE(r.exit);
  EXPECT_EQ(*r.options.saveDir, "--weird");
}

TEST(Options, ArgcArgv) {
  const char* argv[] = {"quayholm", "--headless", "--after", "3"};
  auto r = parseOptions(4, const_cast<char**>(argv));
  ASSERT_FALSE(r.exit);
  EXPECT_TRUE(r.options.headless);
  EXPECT_DOUBLE_EQ(*r.options.after, 3.0);
}
