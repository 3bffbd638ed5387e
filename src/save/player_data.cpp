#include "save/player_data.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "save/commit.hpp"
#include "save/store.hpp"
#include "save/writer.hpp"

namespace qh {

namespace {

using SaveOp = std::function<void(save::Store&)>;

#ifdef __EMSCRIPTEN__
constexpr bool kWriterThread = false;  // the browser's page has no worker for it
#else
constexpr bool kWriterThread = true;
#endif

// What the game has saved and the folder does not hold yet. Reads see these
// bytes, and each frame's saves go to the writer together as one commit.
class Unwritten : public save::Staging {
 public:
  struct File {
    save::Bytes bytes;
    uint64_t generation = 0;  // of the save that made them
  };
  std::map<std::string, File> files;           // newest content, until the folder has it
  std::vector<save::Staged> batch;             // this frame's saves, not yet handed over
  std::map<std::string, SaveOp> batchOps;      // and what made them
  uint64_t generation = 0;                     // of the newest save
  // What each save handed over made, by its generation: a failed one is made
  // again before the next save, as a save that could not even be made is.
  struct InFlight {
    uint64_t generation = 0;
    std::map<std::string, SaveOp> ops;
    bool told = false;  // durable, and told so; kept until its files are in place
  };
  std::deque<InFlight> inFlight;

  const save::Bytes* staged(const std::string& name) const override {
    auto it = files.find(name);
    return it == files.end() ? nullptr : &it->second.bytes;
  }
  void stage(std::vector<save::Staged> made) override {
    ++generation;
    for (const save::Staged& f : made) files[f.name] = {f.bytes, generation};
    save::mergeStaged(batch, std::move(made));
  }
};

struct Config {
  std::filesystem::path folder;
  std::function<void()> onSaved;
  std::function<void()> onNotice;
  std::optional<SaveArrays> arrays;
  int readOnce = 0;                    // live ReadOnce scopes
  std::unique_ptr<save::Store> kept;   // their store, for `folder`
  bool recovered = false;
  SaveStatus status;
  // Saves that could not even be made (a file that could not be read or moved
  // aside), by what they save; each is tried again before the next save, and a
  // newer save of the same thing replaces it.
  std::map<std::string, SaveOp> pending;
  // Saves that failed and were not yet made again durably: the notice stays
  // until the writer has put them in the folder, not merely been handed them.
  std::set<std::string> unconfirmed;
  Unwritten unwritten;
  bool byFrame = false;         // saves wait for endFrame(), else each commits at once
  bool durableEachFrame = true;  // endFrame() returns once they are in the folder
  std::unique_ptr<save::Writer> writer;
};

void flushAtExit();

// Never destroyed: a town still open while the program's statics go at exit
// (one held by a static) saves as it closes, and needs the writer then. What
// is still owed when the program ends is made durable first, at exit.
Config& config() {
  static Config* c = [] {
    Config* made = new Config;
    std::atexit(flushAtExit);
    return made;
  }();
  return *c;
}

save::Writer& writer() {
  Config& c = config();
  if (!c.writer) c.writer = std::make_unique<save::Writer>(kWriterThread);
  return *c.writer;
}

void notice() {
  if (config().onNotice) config().onNotice();
}

// A file kept aside: on stderr (the console on the web) and in the notice.
void tellSetAside(const save::SetAside& a) {
  std::fprintf(stderr, "quayholm: %s\n", save::toldLine(a).c_str());
  config().status.setAside.push_back({a.name, a.keptAs.filename().string(), a.restored});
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
  for (size_t i = asideFrom; i < s.setAside().size(); ++i) tellSetAside(s.setAside()[i]);
  notice();
}

void failedWith(int code, const std::filesystem::path& file) {
  config().status.failCode = code;
  config().status.failFile = file.filename().string();
}

// A save cut short by a crash is finished or undone before the first read.
void recoverOnce() {
  if (config().recovered) return;
  config().recovered = true;
  const save::Recovery r = save::recoverFolder(config().folder);
  for (const save::SetAside& a : r.setAside) tellSetAside(a);
  if (!r.setAside.empty()) notice();
  if (!r.failure.code) return;
  // The last save is kept for a later start to finish; until then the town
  // may read as the one before it, and the player is told.
  std::fprintf(stderr, "quayholm: could not finish the last save: %s: %s\n", r.failure.file.string().c_str(),
               r.failure.what.c_str());
  config().status.failing = true;
  failedWith(r.failure.code, r.failure.file);
  notice();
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
  store.stageInto(&c.unwritten);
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

void updateFailing() {
  SaveStatus& st = config().status;
  const bool failing = !config().pending.empty() || !config().unconfirmed.empty();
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
    if (failed) {
      config().pending[what] = op;
      config().unconfirmed.insert(what);
      for (const save::FileError& e : s.errors())
        if (e.save) failedWith(e.code, e.file);
    } else if (s.triedSave()) {
      config().unwritten.batchOps[what] = op;
    }
  });
  return !failed;
}

void retryPending() {
  auto pending = std::move(config().pending);
  config().pending.clear();
  for (auto& [what, op] : pending) runSave(what, op);
}

// Hands the frame's saves to the writer as one commit.
void handOver() {
  Config& c = config();
  Unwritten& u = c.unwritten;
  if (u.batch.empty()) return;
  u.inFlight.push_back({u.generation, std::move(u.batchOps)});
  u.batchOps.clear();
  std::vector<save::Staged> files = std::move(u.batch);
  u.batch.clear();
  writer().submit(c.folder, std::move(files), u.generation);
}

// Whether a save newer than the failed ones made `what` again.
bool madeAgain(const std::string& what) {
  const Unwritten& u = config().unwritten;
  if (u.batchOps.count(what)) return true;
  for (const Unwritten::InFlight& f : u.inFlight)
    if (f.ops.count(what)) return true;
  return false;
}

// What the writer reached. A save is told as saved once durable; its handed
// bytes serve reads until its files are in place. A failure is told, and its
// saves are made again before the next one, from what the folder holds, as
// the saves that could not even be made are; until then reads see the folder
// as it is.
void takeOutcomes() {
  Config& c = config();
  if (!c.writer) return;
  Unwritten& u = c.unwritten;
  for (save::Writer::Outcome& o : c.writer->takeOutcomes()) {
    if (o.folder != c.folder) continue;  // a folder left meanwhile owes nothing
    if (o.durable) {
      for (Unwritten::InFlight& f : u.inFlight) {
        if (f.generation > o.generation) break;
        if (f.told) continue;
        f.told = true;
        for (const auto& [what, op] : f.ops) c.unconfirmed.erase(what);
        if (f.ops.count("all")) c.unconfirmed.clear();  // a reset replaced every file
      }
      if (c.onSaved) c.onSaved();
    }
    if (!o.settled) continue;
    std::map<std::string, SaveOp> made;
    while (!u.inFlight.empty() && u.inFlight.front().generation <= o.generation) {
      for (auto& [what, op] : u.inFlight.front().ops) made[what] = std::move(op);
      u.inFlight.pop_front();
    }
    for (const std::string& name : o.files) {
      auto it = u.files.find(name);
      if (it != u.files.end() && it->second.generation <= o.generation) u.files.erase(it);
    }
    if (o.ok) continue;
    // Reads inside a ReadOnce scope may have kept the bytes that never arrived:
    // the retry would find them "already there" and write nothing.
    if (c.kept)
      for (const std::string& name : o.files) c.kept->forget(name);
    std::fprintf(stderr, "quayholm: could not save %s: %s\n", o.failure.file.string().c_str(),
                 o.failure.what.c_str());
    failedWith(o.failure.code, o.failure.file);
    for (auto& [what, op] : made) {
      c.unconfirmed.insert(what);
      if (!madeAgain(what)) c.pending.emplace(what, std::move(op));
    }
  }
  updateFailing();
}

// How long flush() waits for the writer.
enum class Wait {
  No,
  Durable,   // every save made so far durable or failed
  InFolder,  // and in its files: the folder may be read or recovered directly
};

// Every save made so far handed over, and waited for as asked.
void flush(Wait wait) {
  if (config().folder.empty()) return;
  handOver();
  if (config().writer) {
    if (wait == Wait::Durable) config().writer->waitDurable();
    if (wait == Wait::InFolder) config().writer->wait();
  }
  takeOutcomes();
}

void flushAtExit() { flush(Wait::InFolder); }

// What a frame's end waits for: scripts and tests read the folder between frames.
Wait frameWait() {
  return !config().byFrame || config().durableEachFrame ? Wait::InFolder : Wait::No;
}

// Every change of the folder goes through here: earlier failures first, then
// this save, so the newest value is the one that stays.
void saveNow(const std::string& what, const SaveOp& op) {
  if (config().folder.empty()) return;
  config().pending.erase(what);
  retryPending();
  runSave(what, op);
  if (!config().byFrame) flush(Wait::InFolder);
  updateFailing();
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
  // The start reads and recovers the folder: the writer must be done with it.
  flush(Wait::InFolder);
  if (folder != c.folder) {
    c.pending.clear();
    c.unconfirmed.clear();
    c.unwritten = {};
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
void PlayerData::waitDurable() { flush(Wait::Durable); }
void PlayerData::waitInFolder() { flush(Wait::InFolder); }
void PlayerData::saveByFrame(bool durableEachFrame) {
  config().byFrame = true;
  config().durableEachFrame = durableEachFrame;
}
void PlayerData::endFrame() {
  if (config().byFrame) flush(frameWait());
}
void PlayerData::setOnNotice(std::function<void()> onNotice) { config().onNotice = std::move(onNotice); }
const SaveStatus& PlayerData::status() { return config().status; }
void PlayerData::dismissNotice() {
  if (config().status.setAside.empty()) return;
  config().status.setAside.clear();
  notice();
}
void PlayerData::retrySaves() {
  retryPending();
  flush(frameWait());
  updateFailing();
}
void PlayerData::attach(const SaveArrays& arrays) { config().arrays = arrays; }
void PlayerData::detach() {
  config().arrays.reset();
  config().byFrame = false;
  flush(Wait::InFolder);
}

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
  // A reset replaces every file: no earlier save is made again after it.
  config().pending.clear();
  config().unwritten.batchOps.clear();
  for (Unwritten::InFlight& f : config().unwritten.inFlight) f.ops.clear();
  saveNow("all", [](save::Store& s) { s.deleteAll(); });
}

void PlayerData::SaveFiles(const std::string& what,
                           std::vector<std::pair<std::string, std::vector<uint8_t>>> files) {
  std::vector<save::Staged> staged;
  for (auto& [name, bytes] : files) staged.push_back({name, save::share(std::move(bytes))});
  saveNow("files:" + what, [staged](save::Store& s) { s.commit(staged); });
}
std::optional<std::vector<uint8_t>> PlayerData::ReadFile(const std::string& name) {
  return withStore([&](save::Store& s) { return s.readBytes(name.c_str()); });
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
