// Reminders on the desktop: transient timers of the user's service manager that
// run notify-send, spawned as argument vectors and replaced by name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/sdl/desktop_notifications.hpp"

namespace qh::desktop {
namespace {

// Checks the reminders by the commands they would run, and in the last test by the timers the real
// service manager lists. Most tests give SystemdNotifications made-up tool paths and a Recorder in
// place of the real runner, so nothing is started. startOfScene() plays what a start does: cancel,
// schedule two reminders, wait. The recorded argument vectors, the pending list and the captured
// stderr are then compared with what is expected. Further tests cover finding programs and the
// icon.
ReminderTools fakeTools() {
  ReminderTools t;
  t.systemdRun = "/usr/bin/systemd-run";
  t.systemctl = "/usr/bin/systemctl";
  t.notifySend = "/usr/bin/notify-send";
  t.icon = "/opt/quayholm/quayholm.png";
  return t;
}

Notification reminder(double delay, std::string title = "Gold!") {
  Notification n;
  n.delaySeconds = delay;
  // The due time is a fixed start plus the delay in whole seconds; a fraction is dropped.
  n.due = 1767225600 + static_cast<int64_t>(delay);
  n.title = std::move(title);
  n.message = "Collect taxes from your town";
  return n;
}

bool has(const Argv& a, const std::string& s) { return std::find(a.begin(), a.end(), s) != a.end(); }

// Every command run, in order; systemd-run fails when `failSchedules` is set.
struct Recorder {
  std::vector<Argv> runs;
  bool failSchedules = false;
  // The returned function points back at this Recorder, which must outlive the notifications using
  // it. The tests declare the Recorder first, so it is destroyed last.
  RunCommand runner() {
    return [this](const Argv& a) {
      runs.push_back(a);
      // Only the schedules fail; stopping the timers still reports 0, success.
      return failSchedules && a[0] == "/usr/bin/systemd-run" ? 1 : 0;
    };
  }
};

void startOfScene(SystemdNotifications& s, const std::string& title = "Gold!") {
  s.cancelAll();
  s.schedule(reminder(3 * 3600, title));
  s.schedule(reminder(86400, title));
  // The recorded runs and the pending list are read after this, once the commands have finished.
  s.wait();
}

TEST(DesktopReminders, EachStartStopsTheTimersByNameAndStartsTwoUnderTheSameNames) {
  Recorder rec;
  SystemdNotifications s(fakeTools(), rec.runner());
  startOfScene(s);
  startOfScene(s);
  // Each start runs three commands, one stop and two schedules, so the second start's begin at
  // index 3.
  ASSERT_EQ(rec.runs.size(), 6u);
  for (size_t start : {0u, 3u}) {
    const Argv& stop = rec.runs[start];
    EXPECT_EQ(stop[0], "/usr/bin/systemctl");
    EXPECT_TRUE(has(stop, "--user") && has(stop, "stop"));
    EXPECT_TRUE(has(stop, "quayholm-reminder-1.timer") && has(stop, "quayholm-reminder-2.timer"));
    const Argv& first = rec.runs[start + 1];
    const Argv& second = rec.runs[start + 2];
    EXPECT_EQ(first[0], "/usr/bin/systemd-run");
    EXPECT_TRUE(has(first, "--user") && has(first, "--unit=quayholm-reminder-1"));
    // Three hours are 10800 seconds.
    EXPECT_TRUE(has(first, "--on-active=10800s"));
    EXPECT_TRUE(has(second, "--unit=quayholm-reminder-2") && has(second, "--on-active=86400s"));
    // notify-send with the game's icon; title and message last, after the options.
    const auto ns = std::find(first.begin(), first.end(), "/usr/bin/notify-send");
    ASSERT_NE(ns, first.end());
    EXPECT_TRUE(has(first, "--icon=/opt/quayholm/quayholm.png"));
    // The "--" ends notify-send's options, so a title that begins with a dash is still taken as
    // text.
    EXPECT_EQ(first[first.size() - 3], "--");
    EXPECT_EQ(first[first.size() - 2], "Gold!");
    EXPECT_EQ(first.back(), "Collect taxes from your town");
  }
  // Two and not four: the second start's reminders take the place of the first's.
  EXPECT_EQ(s.pending().size(), 2u);
}

TEST(DesktopReminders, TextsReachNotifySendAsOneArgumentWhateverTheyHold) {
  Recorder rec;
  SystemdNotifications s(fakeTools(), rec.runner());
  // Starts like an option and holds substitutions, quotes, a pipe and separators. Passed through a
  // shell, or without the "--", it would not arrive unchanged.
  const std::string nasty = "--help $(touch /tmp/x); `id` \"quoted\" 'single' \\ | & ;";
  startOfScene(s, nasty);
  ASSERT_EQ(rec.runs.size(), 3u);
  // runs[0] is the stop command, so runs[1] is the first schedule; its title is the last argument
  // but one.
  EXPECT_EQ(rec.runs[1][rec.runs[1].size() - 2], nasty);
  EXPECT_EQ(s.pending()[0].title, nasty);
}

// A timer leaves this session's bus out only when it is the user's own bus
// beside the service manager; any other (dbus-launch's, with the desktop's
// notification daemon on it) goes along.
TEST(DesktopReminders, TheSessionsBusGoesAlongOnlyWithoutTheUsersOwn) {
  const char* was = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // A copy, because the setenv calls below may overwrite or free the string that getenv returned.
  const std::string kept = was ? was : "";
  const char* own = "/run/user/1000/bus";
  // The same path spelled differently still counts as the user's own bus: with a guid before or
  // after it, a doubled slash, or %2f for a slash. A longer name such as bus2, a second address in
  // the list, another transport or a broken escape such as %zz does not. Without a session address
  // there is nothing to carry.
  const struct {
    const char* userBus;  // the user's own socket, or none
    const char* session;  // this session's address, or none
    bool carried;
  } cases[] = {
      {own, "unix:path=/run/user/1000/bus", false},
      {own, "unix:path=/run/user/1000/bus,guid=1", false},
      {own, "unix:guid=1,path=/run/user/1000//bus", false},
      {own, "unix:path=%2frun%2Fuser/1000/bus", false},
      {own, "unix:path=/run/user/1000/bus;", false},
      {own, "unix:path=/tmp/dbus-launched,guid=1", true},
      {own, "unix:abstract=/tmp/dbus-XYZ,guid=1", true},
      {own, "unix:path=/run/user/1000/bus2", true},
      {own, "unix:path=/run/user/1000/bus;unix:path=/tmp/dbus-launched", true},
      {own, "tcp:host=localhost,port=4000", true},
      {own, "unix:path=/run/user/1000/bus%zz", true},
      {nullptr, "unix:path=/run/user/1000/bus", true},
      {nullptr, "unix:path=/tmp/dbus-launched,guid=1", true},
      {own, nullptr, false},
      {nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.userBus ? "user bus, " : "no user bus, ") + (c.session ? c.session : "none"));
    if (c.session)
      setenv("DBUS_SESSION_BUS_ADDRESS", c.session, 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ReminderTools t = fakeTools();
    if (c.userBus) t.userBus = c.userBus;
    Recorder rec;
    SystemdNotifications s(t, rec.runner());
    // Builds the argument vector without running it, after the environment has been set for this
    // case.
    const Argv a = s.scheduleCommand(1, reminder(60));
    const auto bus = std::find_if(a.begin(), a.end(), [](const std::string& x) {
      return x.starts_with("--setenv=DBUS_SESSION_BUS_ADDRESS");
    });
    EXPECT_EQ(bus != a.end(), c.carried);
    if (c.carried && bus != a.end()) {
      EXPECT_EQ(*bus, std::string("--setenv=DBUS_SESSION_BUS_ADDRESS=") + c.session);
      // Found before the first "--", the setting is read by systemd-run.
      EXPECT_LT(bus, std::find(a.begin(), a.end(), "--"));  // the timer's option, not notify-send's
    }
  }
  // The variable belongs to the whole process, so it is put back, or removed again if it was not
  // set, for the tests that follow.
  if (was)
    setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(DesktopReminders, AReminderTheServiceManagerRefusedIsNotPending) {
  Recorder rec;
  rec.failSchedules = true;
  SystemdNotifications s(fakeTools(), rec.runner());
  // The refusal is reported on stderr, which is captured so that its text can be checked.
  testing::internal::CaptureStderr();
  startOfScene(s);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(s.pending().empty());
  EXPECT_NE(err.find("could not be scheduled"), std::string::npos) << err;
}

TEST(DesktopReminders, WithoutAUserServiceManagerTheyAreOffWithOneLineAndNothingPending) {
  Recorder rec;
  ReminderTools t = fakeTools();
  // A non-empty reason in `missing` is what turns the reminders off.
  t.missing = "no user service manager (systemd --user) in this session";
  SystemdNotifications s(t, rec.runner());
  EXPECT_FALSE(s.enabled());
  testing::internal::CaptureStderr();
  startOfScene(s);
  // The second start must stay silent, so one object explains itself once and not at each scene.
  startOfScene(s);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(rec.runs.empty());
  EXPECT_TRUE(s.pending().empty());
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("reminders are off"), std::string::npos) << err;
}

TEST(DesktopReminders, ThisSessionsToolsAreFoundOnPath) {
  // The folders are tried in turn, so one that does not exist is passed over. A null list, as when
  // PATH is unset, finds nothing.
  EXPECT_EQ(findProgram("sh", "/nowhere:/bin:/usr/bin").filename(), "sh");
  EXPECT_TRUE(findProgram("no-such-program-here", "/bin:/usr/bin").empty());
  EXPECT_TRUE(findProgram("sh", nullptr).empty());
  // The program's own exit status comes back; -1 means that it could not be started at all.
  EXPECT_EQ(runCommand({"/bin/sh", "-c", "exit 3"}), 3);
  EXPECT_EQ(runCommand({"/nonexistent/program"}), -1);
}

// The first place that holds the icon wins; the theme's name only when none does.
TEST(DesktopReminders, TheIconIsTheFirstFileFoundElseTheThemesName) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("quayholm-icon-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const std::vector<std::filesystem::path> places = {root / "bin/quayholm.png", root / "build/icon.png",
                                                     root / "share/icon.png", root / "usr/icon.png"};
  struct Case {
    // Indexes into `places` of the files that exist in this case. With 1 and 3 present, place 1
    // wins.
    std::vector<int> present;
    std::string wanted;
  };
  const Case cases[] = {
      {{0, 1, 2, 3}, places[0].string()}, {{1, 2, 3}, places[1].string()}, {{2, 3}, places[2].string()},
      {{3}, places[3].string()},          {{1, 3}, places[1].string()},    {{}, "quayholm"},
  };
  for (const Case& c : cases) {
    // Icons left by the previous case would otherwise win over this one's.
    std::filesystem::remove_all(root);
    for (int i : c.present) {
      std::filesystem::create_directories(places[i].parent_path());
      std::ofstream(places[i]) << "png";
    }
    EXPECT_EQ(findIcon(places), c.wanted) << c.present.size() << " present";
  }
  // A folder of the icon's name is no icon.
  std::filesystem::remove_all(root);
  // Makes a directory at the very path where the icon file would be.
  std::filesystem::create_directories(places[0]);
  EXPECT_EQ(findIcon(places), "quayholm");
  std::filesystem::remove_all(root);

  // Beside the program first, the data folder installed beside it after the build tree's.
  const auto tried = iconPlaces("/opt/quayholm/bin/quayholm");
  ASSERT_EQ(tried.size(), 4u);
  EXPECT_EQ(tried[0], "/opt/quayholm/bin/quayholm.png");
  // rfind with position 0 matches only at the start, so this asks whether the path begins with the
  // install folder.
  EXPECT_EQ(tried[2].string().rfind("/opt/quayholm/", 0), 0u) << tried[2];
  EXPECT_EQ(tried[2].filename(), "quayholm.png");
  for (const auto& p : tried) EXPECT_TRUE(p.is_absolute()) << p;
}

// Only where this session has a user service manager: the real timers are listed
// by it, and a second start replaces them. On a machine not booted with systemd,
// tests/platform/reminder_timers_live.py runs this inside a manager of its own.
TEST(DesktopReminders, TheUserServiceManagerListsExactlyTheTwoTimers) {
  const ReminderTools tools = findReminderTools();
  // Without the tools or a user manager there is nothing to list, so the test is skipped rather
  // than failed.
  if (!tools.missing.empty()) GTEST_SKIP() << "reminders are off here: " << tools.missing;
  // Counts the timers by the lines printed. --no-legend drops the header and footer, which would
  // add to the count, and --all lists inactive timers too. If the pipe cannot be opened the count
  // is 0.
  auto timers = [&] {
    const std::string cmd = tools.systemctl.string() +
                            " --user list-timers --all --no-legend 'quayholm-reminder-*' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    int lines = 0;
    for (int c; p && (c = std::fgetc(p.get())) != EOF;) lines += c == '\n';
    return lines;
  };
  {
    // No runner is passed here, so the real commands run and real timers are made.
    SystemdNotifications s(tools);
    startOfScene(s);
    EXPECT_EQ(timers(), 2);
    startOfScene(s);
    // Still two: the second start has replaced the timers and not added to them.
    EXPECT_EQ(timers(), 2);
    // Removes the timers again, so that no reminder pops up after the test; the wait lets the stop
    // finish before they are counted.
    s.cancelAll();
    s.wait();
  }
  EXPECT_EQ(timers(), 0);
}

}  // namespace
}  // namespace qh::desktop
