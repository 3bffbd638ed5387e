#include "ui/reminders.hpp"

#include "engine/engine.hpp"

using namespace qh;

namespace {

// The reminders speak the player's language; the start selects it a moment after
// the scene is up, and a language that never arrives leaves them in English.
constexpr double kLanguageWait = 3.0;

std::string textOr(Localization* loc, const char* key, const char* english) {
  if (!loc || loc->selectedLocale() < 0) return english;
  std::string t = loc->text(key);
  return t == key ? english : t;
}

}  // namespace

void ::Notifications::start() { startSequence(replaceReminders()); }

auto ::Notifications::replaceReminders() -> qh::Sequence {
  Engine& e = engine();
  Localization* loc = e.services().localization;
  const double giveUp = e.time() + kLanguageWait;
  co_await until([&e, loc, giveUp] {
    return !loc || (loc->initialized() && (loc->selectedLocale() >= 0 || loc->locales().empty())) ||
           e.time() >= giveUp;
  });
  if (!e.services().notifications) co_return;
  qh::Notifications& scheduler = e.notifications();
  scheduler.cancelAll();
  const int64_t now = e.clock().unixTime();
  for (double delay : {kFirstDelay, kSecondDelay}) {
    Notification n;
    n.delaySeconds = delay;
    n.due = now + static_cast<int64_t>(delay);
    n.title = textOr(loc, "reminder.title", "Gold!");
    n.message = textOr(loc, "reminder.message", "Collect taxes from your town");
    n.iconColor = Color(0, 0, 1, 1);
    n.iconKind = "icon_0";
    scheduler.schedule(n);
  }
}

void ::Notifications::taxesCollected(Engine& engine) {
  // The platform asks at most once, and only where it has to.
  if (engine.services().notifications) engine.notifications().askPermission();
}
