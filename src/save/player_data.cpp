#include "save/player_data.hpp"

#include <memory>
#include <optional>
#include <utility>

#include "save/store.hpp"

namespace qh {

namespace {

struct Config {
  std::filesystem::path folder;
  std::function<void()> onSaved;
  std::optional<SaveArrays> arrays;
  int readOnce = 0;                    // live ReadOnce scopes
  std::unique_ptr<save::Store> kept;   // their store, for `folder`
};

Config& config() {
  static Config c;
  return c;
}

// Runs one operation on the folder and tells the platform if files changed.
// Without a folder nothing runs and the call gives the zero of its type, which
// is what every read gives for a missing file.
template <class F>
auto withStore(F&& f) {
  using R = decltype(f(std::declval<save::Store&>()));
  Config& c = config();
  if (c.folder.empty()) return R();
  std::optional<save::Store> own;
  if (c.readOnce > 0 && (!c.kept || c.kept->path("") != c.folder / "")) {
    c.kept = std::make_unique<save::Store>(c.folder);
    c.kept->keepReads();
  }
  save::Store& store = c.readOnce > 0 ? *c.kept : own.emplace(c.folder);
  store.resetChanged();
  struct Notify {
    save::Store& s;
    ~Notify() {
      if (s.changed() && config().onSaved) config().onSaved();
    }
  } notify{store};
  return f(store);
}

// The grid and unlock operations also need the controller's arrays.
template <class F>
void withArrays(F&& f) {
  if (config().arrays) withStore([&](save::Store& s) { f(s, *config().arrays); });
}

}  // namespace

void PlayerData::setSaveFolder(std::filesystem::path folder) { config().folder = std::move(folder); }
const std::filesystem::path& PlayerData::saveFolder() { return config().folder; }
void PlayerData::setOnSaved(std::function<void()> onSaved) { config().onSaved = std::move(onSaved); }
PlayerData::ReadOnce::ReadOnce() { ++config().readOnce; }
PlayerData::ReadOnce::~ReadOnce() {
  if (--config().readOnce == 0) config().kept.reset();
}

// Every write syncs its file and the folder before the call returns.
void PlayerData::waitDurable() {}
void PlayerData::attach(const SaveArrays& arrays) { config().arrays = arrays; }
void PlayerData::detach() { config().arrays.reset(); }

void PlayerData::SetInt(const std::string& key, int value) {
  withStore([&](save::Store& s) { s.setInt(key, value); });
}
int PlayerData::GetInt(const std::string& key) {
  return withStore([&](save::Store& s) { return s.getInt(key); });
}
bool PlayerData::HasKeyInt(const std::string& key) {
  return withStore([&](save::Store& s) { return s.hasKeyInt(key); });
}

void PlayerData::SetBool(const std::string& key, bool value) {
  withStore([&](save::Store& s) { s.setBool(key, value); });
}
bool PlayerData::GetBool(const std::string& key) {
  return withStore([&](save::Store& s) { return s.getBool(key); });
}

void PlayerData::SetDouble(const std::string& key, double value) {
  withStore([&](save::Store& s) { s.setDouble(key, value); });
}
double PlayerData::GetDouble(const std::string& key) {
  return withStore([&](save::Store& s) { return s.getDouble(key); });
}
bool PlayerData::HasKeyDouble(const std::string& key) {
  return withStore([&](save::Store& s) { return s.hasKeyDouble(key); });
}

void PlayerData::SetString(const std::string& key, const std::string& value) {
  withStore([&](save::Store& s) { s.setString(key, value); });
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
  withStore([](save::Store& s) { s.deleteAll(); });
}

void PlayerData::SaveCubes() {
  withArrays([](save::Store& s, const SaveArrays& a) { s.saveGrids(a); });
}
void PlayerData::GetCubes() {
  withArrays([](save::Store& s, const SaveArrays& a) { s.loadGrids(a); });
}
void PlayerData::SaveUnlocks() {
  withArrays([](save::Store& s, const SaveArrays& a) { s.saveUnlocks(a); });
}
void PlayerData::GetUnlocks() {
  withArrays([](save::Store& s, const SaveArrays& a) { s.loadUnlocks(a); });
}

}  // namespace qh
