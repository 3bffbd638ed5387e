// Reminders: every start of the scene replaces the pending ones with two, three
// hours and a day later, in the player's language; the dump lists them.
#include <gtest/gtest.h>

#include "game/state_dump.hpp"
#include "support/game_fixture.hpp"

namespace qh::test {
namespace {

class Reminders : public GameFixture {
 protected:
  const std::vector<Notification>& pending() { return h().platform.notifications.scheduled; }
  // Until the start has scheduled them (it waits for the language a moment).
  void untilScheduled() {
    h().runUntil([this] { return h().platform.notifications.cancelCount > 0; }, 5 * 30);
  }
};

TEST_F(Reminders, TwoStartsWithinAnHourLeaveExactlyTwoTimedFromTheSecond) {
  boot();
  untilScheduled();
  ASSERT_EQ(pending().size(), 2u);
  const int64_t first = kStartClock;
  EXPECT_NEAR(static_cast<double>(pending()[0].due), first + 3 * 3600.0, 5);

  restart([](HeadlessPlatform& p) { p.clock.set(kStartClock + 1800); });
  untilScheduled();
  ASSERT_EQ(pending().size(), 2u);
  const int64_t second = kStartClock + 1800;
  const struct {
    double delay;
  } expected[] = {{3 * 3600.0}, {86400.0}};
  for (size_t i = 0; i < 2; ++i) {
    const Notification& n = pending()[i];
    EXPECT_EQ(n.delaySeconds, expected[i].delay);
    EXPECT_NEAR(static_cast<double>(n.due), second + expected[i].delay, 5);
    EXPECT_EQ(n.title, "Gold!");
    EXPECT_EQ(n.message, "Collect taxes from your town");
    EXPECT_EQ(n.iconColor.b, 1.0f);
    EXPECT_EQ(n.iconColor.r + n.iconColor.g, 0.0f);
  }

  const std::string dump = game::stateJson(h().engine, admin());
  const std::string listed = dump.substr(dump.find("\"reminders\""));
  const std::string due = "\"due\": " + std::to_string(pending()[1].due);
  for (const std::string& s : {std::string("\"delay\": 10800"), std::string("\"delay\": 86400"),
                               std::string("\"message\": \"Collect taxes from your town\""), due})
    EXPECT_NE(listed.find(s), std::string::npos) << s << " in " << listed.substr(0, 400);
}

TEST_F(Reminders, SpeakThePlayersLanguage) {
  boot([](HeadlessPlatform& p) { p.device.language = "French"; });
  // The language is known at once: no waiting.
  ASSERT_EQ(pending().size(), 2u);
  EXPECT_EQ(pending()[0].title, "De l'or !");
  EXPECT_EQ(pending()[1].message, "Récoltez les impôts de votre ville");
}

}  // namespace
}  // namespace qh::test
