#include "save/player_data.hpp"

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "save/commit.hpp"
#include "save/store.hpp"

namespace qh {

namespace {

using SaveOp = std::function<void(save::Store&)>;

struct Config {
  std::filesystem::path folder;
  std::function<void()> onSaved;
  std::function<void()> onNotice;
  std::optional<SaveArrays> arrays;
  int readOnce = 0;                    // live ReadOnce scopes
  std::unique_ptr<save::Store> kept;   // their store, for `folder`
  bool recovered = false;
  SaveStatus status;
  // Saves that did not reach the folder, by what they save; each is tried
  // again before the next save, and a newer save of the same thing replaces it.
  std::map<std::string, SaveOp> pending;
};

Config& config() {
  static Config c;
  return c;
}

void notice() {
  if (config().onNotice) config().onNotice();
}

// Failures go to stderr (the console on the web) as well as to the notice:
// those of one operation, from the given counts on.
void report(const save::Store& s, size_t errorsFrom, size_t asideFrom) {
  for (size_t i = errorsFrom; i < s.errors().size(); ++i) {
    const save::FileError& e = s.errors()[i];
    std::fprintf(stderr, "quayholm: %s%s: %s\n", e.save ? "could not save " : "",
                 e.file.string().c_str(), e.what.c_str());
  }
  if (s.setAside().size() <= asideFrom) return;
  for (size_t i = asideFrom; i < s.setAside().size(); ++i) {
    const save::SetAside& a = s.setAside()[i];
    std::fprintf(stderr, "quayholm: %s was damaged and is kept as %s; %s\n", a.name.c_str(),
                 a.keptAs.filename().string().c_str(),
                 a.restored ? "its backup copy took its place" : "it reads as missing");
    config().status.setAside.push_back({a.name, a.keptAs.filename().string(), a.restored});
  }
  notice();
}

// A save cut short by a crash is finished or undone before the first read.
void recoverOnce() {
  if (config().recovered) return;
  config().recovered = true;
  save::recoverFolder(config().folder);
}

// Runs one operation on the folder and tells the platform if files changed.
// Without a folder nothing runs and the call gives the zero of its type, which
// is what every read gives for a missing file.
template <class F>
auto withStore(F&& f) {
  using R = decltype(f(std::declval<save::Store&>()));
  Config& c = config();
  if (c.folder.empty()) return R();
  recoverOnce();
  std::optional<save::Store> own;
  if (c.readOnce > 0 && (!c.kept || c.kept->path("") != c.folder / "")) {
    c.kept = std::make_unique<save::Store>(c.folder);
    c.kept->keepReads();
  }
  save::Store& store = c.readOnce > 0 ? *c.kept : own.emplace(c.folder);
  store.resetChanged();
  struct Notify {
    save::Store& s;
    size_t errors, aside;
    ~Notify() {
      report(s, errors, aside);
      if (s.changed() && config().onSaved) config().onSaved();
    }
  } notify{store, store.errors().size(), store.setAside().size()};
  return f(store);
}

void updateFailing(const save::Store* last) {
  SaveStatus& st = config().status;
  const bool failing = !config().pending.empty();
  if (last && last->failedSave())
    for (const save::FileError& e : last->errors())
      if (e.save) {
        st.failCode = e.code;
        st.failFile = e.file.filename().string();
      }
  if (failing == st.failing) return;
  st.failing = failing;
  if (!failing) st.failCode = 0, st.failFile.clear();
  notice();
}

bool runSave(const std::string& what, const SaveOp& op) {
  bool failed = false;
  withStore([&](save::Store& s) {
    op(s);
    failed = s.failedSave();
    if (failed) config().pending[what] = op;
    updateFailing(&s);
  });
  return !failed;
}

void retryPending() {
  auto pending = std::move(config().pending);
  config().pending.clear();
  for (auto& [what, op] : pending) runSave(what, op);
}

// Every change of the folder goes through here: earlier failures first, then
// this save, so the newest value is the one that stays.
void saveNow(const std::string& what, const SaveOp& op) {
  if (config().folder.empty()) return;
  config().pending.erase(what);
  retryPending();
  runSave(what, op);
  updateFailing(nullptr);
}

// The grid and unlock operations also need the controller's arrays.
template <class F>
void withArrays(F&& f) {
  if (config().arrays) withStore([&](save::Store& s) { f(s, *config().arrays); });
}

}  // namespace

std::string SaveStatus::noticeKey() const {
  if (failing) return failCode == ENOSPC ? "save.full" : "save.failed";
  std::string key;
  int rank = 0;
  for (const SetAside& a : setAside) {
    const std::string& n = a.name;
    auto pick = [&](int r, const char* k) {
      if (r > rank) rank = r, key = k;
    };
    if (a.restored)
      pick(1, "save.restored");
    else if (n == "cubesByt.ply" || n == "colors.ply" || n == "specials.ply" || n == "rotations.ply")
      pick(5, "save.lostTown");
    else if (n == "ints.ply")
      pick(4, "save.lostProgress");
    else if (n.rfind("unlocks", 0) == 0)
      pick(3, "save.lostUnlocks");
    else
      pick(2, "save.lostSettings");
  }
  return key;
}

// Every start of the scene sets the folder. A save that failed before a reload
// of the same folder is still owed, and still told; what a start set aside is
// told by that start.
void PlayerData::setSaveFolder(std::filesystem::path folder) {
  Config& c = config();
  if (folder != c.folder) {
    c.pending.clear();
    c.status = {};
  }
  c.folder = std::move(folder);
  c.recovered = false;
  c.status.setAside.clear();
}
const std::filesystem::path& PlayerData::saveFolder() { return config().folder; }
void PlayerData::setOnSaved(std::function<void()> onSaved) { config().onSaved = std::move(onSaved); }
PlayerData::ReadOnce::ReadOnce() { ++config().readOnce; }
PlayerData::ReadOnce::~ReadOnce() {
  if (--config().readOnce == 0) config().kept.reset();
}
// Every save syncs its files and the folder before the call returns.
void PlayerData::waitDurable() {}
void PlayerData::setOnNotice(std::function<void()> onNotice) { config().onNotice = std::move(onNotice); }
const SaveStatus& PlayerData::status() { return config().status; }
void PlayerData::dismissNotice() {
  if (config().status.setAside.empty()) return;
  config().status.setAside.clear();
  notice();
}
void PlayerData::retrySaves() {
  retryPending();
  updateFailing(nullptr);
}
void PlayerData::attach(const SaveArrays& arrays) { config().arrays = arrays; }
void PlayerData::detach() { config().arrays.reset(); }

void PlayerData::SetInt(const std::string& key, int value) {
  saveNow("int:" + key, [key, value](save::Store& s) { s.setInt(key, value); });
}
int PlayerData::GetInt(const std::string& key) {
  return withStore([&](save::Store& s) { return s.getInt(key); });
}
bool PlayerData::HasKeyInt(const std::string& key) {
  return withStore([&](save::Store& s) { return s.hasKeyInt(key); });
}

void PlayerData::SetBool(const std::string& key, bool value) {
  saveNow("bool:" + key, [key, value](save::Store& s) { s.setBool(key, value); });
}
bool PlayerData::GetBool(const std::string& key) {
  return withStore([&](save::Store& s) { return s.getBool(key); });
}
bool PlayerData::HasKeyBool(const std::string& key) {
  return withStore([&](save::Store& s) { return s.hasKeyBool(key); });
}

void PlayerData::SetDouble(const std::string& key, double value) {
  saveNow("double:" + key, [key, value](save::Store& s) { s.setDouble(key, value); });
}
double PlayerData::GetDouble(const std::string& key) {
  return withStore([&](save::Store& s) { return s.getDouble(key); });
}
bool PlayerData::HasKeyDouble(const std::string& key) {
  return withStore([&](save::Store& s) { return s.hasKeyDouble(key); });
}

void PlayerData::SetString(const std::string& key, const std::string& value) {
  saveNow("string:" + key, [key, value](save::Store& s) { s.setString(key, value); });
}
std::optional<std::string> PlayerData::GetString(const std::string& key) {
  return withStore([&](save::Store& s) { return s.getString(key); });
}
bool PlayerData::HasKeyString(const std::string& key) {
  return withStore([&](save::Store& s) { return s.hasKeyString(key); });
}

int PlayerData::buscarInt(const std::string& key, const IntMap& datos) {
  const int32_t* v = datos.find(key);
  return v ? *v : -1;
}
bool PlayerData::buscarBool(const std::string& key, const BoolMap& datos) {
  const bool* v = datos.find(key);
  return v && *v;
}
double PlayerData::buscarDouble(const std::string& key, const DoubleMap& datos) {
  const double* v = datos.find(key);
  return v ? *v : -1.0;
}
std::optional<std::string> PlayerData::buscarString(const std::string& key, const StringMap& datos) {
  const std::optional<std::string>* v = datos.find(key);
  return v ? *v : std::nullopt;
}

void PlayerData::DeleteAll() {
  config().pending.clear();  // a reset replaces every file
  saveNow("all", [](save::Store& s) { s.deleteAll(); });
}

void PlayerData::SaveCubes() {
  if (!config().arrays) return;
  saveNow("grids", [](save::Store& s) {
    if (config().arrays) s.saveGrids(*config().arrays);
  });
}
void PlayerData::GetCubes() {
  withArrays([](save::Store& s, const SaveArrays& a) { s.loadGrids(a); });
}
void PlayerData::SaveUnlocks() {
  if (!config().arrays) return;
  saveNow("unlocks", [](save::Store& s) {
    if (config().arrays) s.saveUnlocks(*config().arrays);
  });
}
void PlayerData::GetUnlocks() {
  withArrays([](save::Store& s, const SaveArrays& a) { s.loadUnlocks(a); });
}

}  // namespace qh
