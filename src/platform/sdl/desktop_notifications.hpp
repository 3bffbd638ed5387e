#pragma once
// Reminders on a Linux desktop: each one is a transient timer of the user's
// service manager that runs notify-send when it fires, so it reaches the player
// while the game is closed. Commands are argument vectors, never a shell line,
// and run in order on a worker thread so the start never waits for them.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services.hpp"
#include "platform/sdl/process.hpp"

namespace qh::desktop {

// How commands run: runCommand, or a stand-in that records them.
using RunCommand = std::function<int(const Argv&)>;

struct ReminderTools {
  std::filesystem::path systemdRun, systemctl, notifySend;
  std::string icon;  // a file path or an icon theme name
  // The user's own bus, $XDG_RUNTIME_DIR/bus: it lives as long as the service
  // manager, and what a timer runs finds it there when it fires. Empty when
  // there is none.
  std::filesystem::path userBus;
  // Why reminders are off, or empty when the tools are there.
  std::string missing;
};
// Whether a D-Bus address names only that socket (every entry a unix path to
// it, whatever its escapes or extra keys): a timer finds that bus without it.
bool namesOnly(const std::string& address, const std::filesystem::path& socket);
// Where the game's icon may be, in the order tried: beside the program, in the
// build tree it was built in, in the data folder installed beside it, in the
// data folder it was configured to be installed in.
std::vector<std::filesystem::path> iconPlaces(const std::filesystem::path& exe);
// The first of `places` that is a file, else the icon's name in the icon theme.
std::string findIcon(const std::vector<std::filesystem::path>& places);
// What this session offers: a reachable user service manager (its private socket
// under XDG_RUNTIME_DIR), systemd-run, systemctl and notify-send on PATH, and
// whether the user's own bus is beside it.
ReminderTools findReminderTools();

class SystemdNotifications : public Notifications {
 public:
  // Unit names are "<prefix>-1", "<prefix>-2", ... in the order of scheduling.
  static constexpr const char* kUnitPrefix = "quayholm-reminder";
  static constexpr int kMaxReminders = 8;

  explicit SystemdNotifications(ReminderTools tools = findReminderTools(),
                                RunCommand run = runCommand);
  ~SystemdNotifications() override;  // runs what is still queued
  SystemdNotifications(const SystemdNotifications&) = delete;
  SystemdNotifications& operator=(const SystemdNotifications&) = delete;

  void cancelAll() override;
  void schedule(const Notification& n) override;
  std::vector<Notification> pending() const override;

  bool enabled() const { return tools_.missing.empty(); }
  // Until every command asked for so far has run.
  void wait();

  Argv cancelCommand() const;
  Argv scheduleCommand(int index, const Notification& n) const;

 private:
  void post(Argv argv, int index);
  void work();

  ReminderTools tools_;
  RunCommand run_;
  bool toldOff_ = false;
  int next_ = 1;

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  struct Job {
    Argv argv;
    int index;  // the reminder it schedules, 0 for the cancel
  };
  std::deque<Job> jobs_;
  bool busy_ = false, quit_ = false;
  std::vector<std::pair<int, Notification>> pending_;
  std::thread worker_;
};

}  // namespace qh::desktop
