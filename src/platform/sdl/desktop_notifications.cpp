#include "platform/sdl/desktop_notifications.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace qh::desktop {

namespace {

std::string gameIcon() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return findIcon(ec ? std::vector<std::filesystem::path>{} : iconPlaces(exe));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value of an address with its %XX escapes undone; false when one is broken.
bool unescape(std::string_view v, std::string& out) {
  out.clear();
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '%') {
      out += v[i];
      continue;
    }
    if (i + 2 >= v.size()) return false;
    const int hi = hexDigit(v[i + 1]), lo = hexDigit(v[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

bool samePlace(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a.lexically_normal() == b.lexically_normal()) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

bool namesOnly(const std::string& address, const std::filesystem::path& socket) {
  if (socket.empty()) return false;
  bool any = false;
  std::string_view rest = address;
  while (!rest.empty()) {
    const size_t semi = rest.find(';');
    std::string_view entry = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    if (entry.empty()) continue;
    if (!entry.starts_with("unix:")) return false;
    entry.remove_prefix(5);
    bool named = false;
    while (!entry.empty()) {
      const size_t comma = entry.find(',');
      const std::string_view kv = entry.substr(0, comma);
      entry = comma == std::string_view::npos ? std::string_view{} : entry.substr(comma + 1);
      const size_t eq = kv.find('=');
      if (eq == std::string_view::npos) return false;
      const std::string_view key = kv.substr(0, eq);
      // An abstract socket or a folder of them is another bus, whatever its name.
      if (key == "abstract" || key == "dir" || key == "tmpdir" || key == "runtime") return false;
      if (key != "path") continue;
      std::string value;
      if (!unescape(kv.substr(eq + 1), value) || !samePlace(value, socket)) return false;
      named = true;
    }
    if (!named) return false;
    any = true;
  }
  return any;
}

std::vector<std::filesystem::path> iconPlaces(const std::filesystem::path& exe) {
  const std::filesystem::path dir = exe.parent_path();
  return {dir / "quayholm.png", QH_BUILD_ICON,
          (dir / ".." / QH_ICON_IN_PREFIX).lexically_normal(), QH_INSTALLED_ICON};
}

std::string findIcon(const std::vector<std::filesystem::path>& places) {
  for (const std::filesystem::path& p : places) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return "quayholm";  // the icon theme's name, where none of them is there
}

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
  if (socketIn("/bus")) t.userBus = std::filesystem::path(runtime) / "bus";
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
  // A timer runs in the service manager's environment: when this session's bus
  // is the user's own beside the manager, notify-send finds it (or the one a
  // later session told the manager) when it fires, so it stays out. Any other
  // bus goes along: a desktop started with dbus-launch has its notification
  // daemon there, not on the user's bus.
  if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); bus && *bus && !namesOnly(bus, tools_.userBus))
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
