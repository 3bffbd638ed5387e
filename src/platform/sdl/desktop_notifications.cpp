#include "platform/sdl/desktop_notifications.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace qh::desktop {

namespace {

std::string gameIcon() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Installed beside the menu entry, or the source tree's own while developing.
    for (const char* rel : {"../share/icons/hicolor/256x256/apps/quayholm.png",
                            "../../../packaging/quayholm.png", "../../../../packaging/quayholm.png"}) {
      const std::filesystem::path p = (exe.parent_path() / rel).lexically_normal();
      if (std::filesystem::exists(p, ec)) return p.string();
    }
  }
  return "quayholm";  // the icon theme's, when the game is installed
}

}  // namespace

ReminderTools findReminderTools() {
  ReminderTools t;
  const char* path = std::getenv("PATH");
  t.systemdRun = findProgram("systemd-run", path);
  t.systemctl = findProgram("systemctl", path);
  t.notifySend = findProgram("notify-send", path);
  t.icon = gameIcon();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  auto socketIn = [&](const char* name) {
    struct stat st {};
    return runtime && *runtime && stat((std::string(runtime) + name).c_str(), &st) == 0 &&
           S_ISSOCK(st.st_mode);
  };
  const bool manager = socketIn("/systemd/private");
  t.userBus = socketIn("/bus");
  if (!manager)
    t.missing = "no user service manager (systemd --user) in this session";
  else if (t.systemdRun.empty() || t.systemctl.empty())
    t.missing = "systemd-run or systemctl is not installed";
  else if (t.notifySend.empty())
    t.missing = "notify-send is not installed (package libnotify-bin)";
  return t;
}

SystemdNotifications::SystemdNotifications(ReminderTools tools, RunCommand run)
    : tools_(std::move(tools)), run_(std::move(run)) {
  if (enabled()) worker_ = std::thread([this] { work(); });
}

SystemdNotifications::~SystemdNotifications() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

Argv SystemdNotifications::cancelCommand() const {
  Argv a{tools_.systemctl.string(), "--user", "--quiet", "stop"};
  for (int i = 1; i <= kMaxReminders; ++i)
    a.push_back(std::string(kUnitPrefix) + "-" + std::to_string(i) + ".timer");
  return a;
}

Argv SystemdNotifications::scheduleCommand(int index, const Notification& n) const {
  const long long seconds = n.delaySeconds > 1 ? static_cast<long long>(n.delaySeconds) : 1;
  Argv a{tools_.systemdRun.string(),
         "--user",
         "--quiet",
         "--collect",
         "--unit=" + std::string(kUnitPrefix) + "-" + std::to_string(index),
         "--description=Quayholm reminder",
         "--on-active=" + std::to_string(seconds) + "s",
         "--timer-property=AccuracySec=1s",
         // Gone once it has fired, so the next start can use the name again.
         "--timer-property=RemainAfterElapse=no"};
  // A timer runs in the service manager's environment: with the user's own bus
  // beside the manager, notify-send finds that bus (or the one a later session
  // told the manager) when it fires. Only without it does this session's bus go
  // along; one made by dbus-launch ends with the session.
  if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); bus && *bus && !tools_.userBus)
    a.push_back(std::string("--setenv=DBUS_SESSION_BUS_ADDRESS=") + bus);
  a.insert(a.end(), {"--", tools_.notifySend.string(), "--app-name=Quayholm", "--icon=" + tools_.icon,
                     "--", n.title, n.message});
  return a;
}

void SystemdNotifications::cancelAll() {
  if (!enabled()) {
    if (!toldOff_) std::fprintf(stderr, "Quayholm: reminders are off: %s\n", tools_.missing.c_str());
    toldOff_ = true;
    return;
  }
  next_ = 1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.clear();
  }
  post(cancelCommand(), 0);
}

void SystemdNotifications::schedule(const Notification& n) {
  if (!enabled() || next_ > kMaxReminders) return;
  const int index = next_++;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace_back(index, n);
  }
  post(scheduleCommand(index, n), index);
}

std::vector<Notification> SystemdNotifications::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Notification> out;
  for (const auto& [index, n] : pending_) out.push_back(n);
  return out;
}

void SystemdNotifications::post(Argv argv, int index) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({std::move(argv), index});
  }
  wake_.notify_all();
}

void SystemdNotifications::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SystemdNotifications::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // quitting with nothing left to run
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    const int status = run_(job.argv);
    lock.lock();
    busy_ = false;
    if (job.index > 0 && status != 0) {
      std::fprintf(stderr, "Quayholm: a reminder could not be scheduled (systemd-run gave %d)\n", status);
      std::erase_if(pending_, [&](const auto& p) { return p.first == job.index; });
    }
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace qh::desktop
