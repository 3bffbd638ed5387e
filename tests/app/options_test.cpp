#include <gtest/gtest.h>

#include "app/options.hpp"

using qh::app::parseOptions;

TEST(Options, DefaultsWithNoArguments) {
  auto r = parseOptions(std::vector<std::string>{});
  EXPECT_FALSE(r.exit);
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.windowWidth, 1280);
  EXPECT_EQ(r.options.windowHeight, 720);
  EXPECT_FLOAT_EQ(r.options.renderScale, 1.0f);
  EXPECT_FALSE(r.options.after.has_value());
}

TEST(Options, HelpListsEveryOptionAndExitsZero) {
  auto r = parseOptions({"--help"});
  EXPECT_TRUE(r.exit);
  EXPECT_EQ(r.exitCode, 0);
  for (const char* o : {"--help", "--version", "--headless", "--save-dir", "--script", "--window",
                        "--fullscreen", "--screenshot", "--after", "--stats", "--render-scale"})
    EXPECT_NE(r.out.find(o), std::string::npos) << o;
}
