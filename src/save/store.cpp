#include "save/store.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "save/nrbf.hpp"

namespace qh::save {

namespace fs = std::filesystem;

Store::Store(fs::path folder, bool inspect) : folder_(std::move(folder)), inspect_(inspect) {}

void Store::error(const fs::path& file, std::string what, int code, bool save) {
  errors_.push_back({file, std::move(what), code, save});
}

void Store::failSave(const fs::path& file, std::string what, int code) {
  error(file, std::move(what), code, true);
  triedSave_ = failedSave_ = true;
}

namespace {

enum class Fit { Ok, Reset, Wrong };

template <class T>
Fit fit(const T&, const T*) {
  return Fit::Ok;
}
// A grid or flag array of another size than the controller's would be read out
// of bounds, so it counts as damaged. The reset form (one empty cell) holds
// nothing: it is what a reset writes, not damage.
Fit fit(const ByteGrid3& g, const ByteGrid3* shape) {
  if (!shape || (g.sameShape(*shape) && g.data.size() == shape->data.size())) return Fit::Ok;
  return g.lx == 1 && g.ly == 1 && g.lz == 1 && g.data[0] == 0 ? Fit::Reset : Fit::Wrong;
}
Fit fit(const BoolArray& b, const BoolArray* shape) {
  if (!shape || b.size() == shape->size()) return Fit::Ok;
  return b.size() == 1 && b[0] == 0 ? Fit::Reset : Fit::Wrong;
}

}  // namespace

// Reads one file as it stands; `why` says what made it unreadable.
template <class T>
Loaded<T> Store::readFile(const fs::path& p, bool record) {
  Loaded<T> out;
  auto unreadable = [&](const std::string& why) {
    out.state = FileState::Unreadable;
    if (record) error(p, why);
    return out;
  };
  // A save file is a plain file of its own: a link is not followed, a pipe
  // never waited on, a file with another name outside the folder not used.
  std::vector<uint8_t> bytes;
  const Opened o = readWhole(p, &bytes);
  if (o.code == ENOENT) return out;
  if (o.what) {
    out.what = o.what;
    return unreadable(std::string("is ") + o.what);
  }
  if (o.code) return unreadable(std::strerror(o.code));
  return parse<T>(bytes);
}

template <class T>
Loaded<T> Store::parse(const std::vector<uint8_t>& bytes) {
  Loaded<T> out;
  if (auto graph = nrbf::parse(bytes)) out.value = codec::decode<T>(*graph);
  out.state = out.value ? FileState::Ok : FileState::Damaged;
  return out;
}

template <class T>
Loaded<T> Store::readChecked(const char* name, const T* shape) {
  if (keep_)
    if (auto it = kept_.find(name); it != kept_.end())
      if (auto* l = std::get_if<Loaded<T>>(&it->second))
        if (!l->value || fit(*l->value, shape) == Fit::Ok) return *l;
  Loaded<T> out = readUncached<T>(name, shape);
  // Damaged and unreadable files are looked at again: they may be kept aside.
  if (keep_ && !out.keptAside && (out.state == FileState::Ok || out.state == FileState::Missing))
    kept_.insert_or_assign(name, out);
  return out;
}

template <class T>
Loaded<T> Store::readUncached(const char* name, const T* shape) {
  // A file the writer has yet to put in place is read from its new bytes: the
  // folder may be between its old and new copy.
  const Bytes* staged = staging_ ? staging_->staged(name) : nullptr;
  Loaded<T> out = staged ? parse<T>(**staged) : readFile<T>(path(name), inspect_);
  if (out.value) {
    const Fit f = fit(*out.value, shape);
    if (f == Fit::Ok) return out;
    out.value.reset();
    if (f == Fit::Reset) {
      out.state = FileState::Missing;
      return out;
    }
    out.state = FileState::Damaged;
  }
  if (out.state == FileState::Missing || inspect_) return out;

  // Out of the way before anything can be written in its place, then the
  // previous good copy, if there is one, takes over.
  const fs::path keptAs = damagedName(path(name));
  if (!keepAside(name)) return out;
  out.keptAside = true;
  const fs::path backup = path(name).string() + ".bak";
  Loaded<T> b = readFile<T>(backup, false);
  std::error_code ec;
  if (b.value && fit(*b.value, shape) == Fit::Ok) {
    fs::rename(backup, path(name), ec);
    if (!ec) {
      out.value = std::move(b.value);
      out.restored = true;
    }
  } else if (b.state != FileState::Missing) {
    // A backup that is no better is kept aside too, so no start puts it back.
    fs::rename(backup, damagedName(backup), ec);
  }
  setAside_.push_back({name, keptAs, out.restored, out.what ? out.what : ""});
  return out;
}

template <class T>
Loaded<T> Store::read(const char* name) {
  return readChecked<T>(name, nullptr);
}

template Loaded<IntMap> Store::read<IntMap>(const char*);
template Loaded<BoolMap> Store::read<BoolMap>(const char*);
template Loaded<DoubleMap> Store::read<DoubleMap>(const char*);
template Loaded<StringMap> Store::read<StringMap>(const char*);
template Loaded<ByteGrid3> Store::read<ByteGrid3>(const char*);
template Loaded<BoolArray> Store::read<BoolArray>(const char*);

bool Store::keepAside(const char* name) {
  if (inspect_) return false;
  kept_.erase(name);
  fs::path from = path(name);
  fs::path to = damagedName(from);
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    error(from, "cannot move the damaged file aside: " + ec.message(), ec.value());
    return false;
  }
  changed_ = true;
  return true;
}

bool Store::commit(const std::vector<Staged>& files) {
  if (inspect_ || files.empty()) return false;
  for (const Staged& f : files) kept_.erase(f.name);
  triedSave_ = true;
  if (staging_) {
    staging_->stage(files);
    return true;
  }
  CommitFailure f;
  if (!commitFiles(folder_, files, &f)) {
    failSave(f.file, f.what, f.code);
    return false;
  }
  changed_ = true;
  return true;
}

std::optional<std::vector<uint8_t>> Store::readBytes(const char* name) {
  if (staging_)
    if (const Bytes* b = staging_->staged(name)) return **b;
  std::vector<uint8_t> bytes;
  const Opened o = readWhole(path(name), &bytes);
  if (o.code == ENOENT) return std::nullopt;
  if (o.what || o.code) {
    error(path(name), o.what ? std::string("is ") + o.what : std::string(std::strerror(o.code)));
    return std::nullopt;
  }
  return bytes;
}

bool Store::write(const char* name, std::vector<uint8_t> bytes) {
  return commit({Staged{name, share(std::move(bytes))}});
}

template <class M>
void Store::set(const char* name, std::string key, typename M::Value value) {
  if (inspect_) return;
  Loaded<M> l = read<M>(name);
  // Never write over a file that could not be read or kept aside.
  if (l.state != FileState::Missing && l.state != FileState::Ok && !l.keptAside) {
    failSave(path(name), "not saved: the file in its place could not be read or moved aside");
    return;
  }
  M m = l.value ? std::move(*l.value) : M{};
  m.set(std::move(key), std::move(value));
  if (write(name, codec::encode(m)) && keep_) kept_.insert_or_assign(name, Loaded<M>{FileState::Ok, std::move(m)});
}

template <class M>
std::optional<M> Store::get(const char* name) {
  return read<M>(name).value;
}

void Store::setInt(const std::string& key, int32_t value) { set<IntMap>(kInts, key, value); }
int32_t Store::getInt(std::string_view key) {
  auto m = get<IntMap>(kInts);
  if (!m) return 0;
  const int32_t* v = m->find(key);
  return v ? *v : -1;
}
bool Store::hasKeyInt(std::string_view key) {
  auto m = get<IntMap>(kInts);
  if (!m) return false;
  const int32_t* v = m->find(key);
  return v && *v != -1;
}

void Store::setBool(const std::string& key, bool value) { set<BoolMap>(kBools, key, value); }
bool Store::getBool(std::string_view key) {
  auto m = get<BoolMap>(kBools);
  const bool* v = m ? m->find(key) : nullptr;
  return v && *v;
}

bool Store::hasKeyBool(std::string_view key) {
  auto m = get<BoolMap>(kBools);
  return m && m->find(key);
}

void Store::setDouble(const std::string& key, double value) { set<DoubleMap>(kDoubles, key, value); }
double Store::getDouble(std::string_view key) {
  auto m = get<DoubleMap>(kDoubles);
  if (!m) return 0.0;
  const double* v = m->find(key);
  return v ? *v : -1.0;
}
bool Store::hasKeyDouble(std::string_view key) {
  auto m = get<DoubleMap>(kDoubles);
  if (!m) return false;
  const double* v = m->find(key);
  return v && *v != -1.0;
}

void Store::setString(const std::string& key, const std::string& value) {
  set<StringMap>(kStrings, key, value);
}
std::optional<std::string> Store::getString(std::string_view key) {
  auto m = get<StringMap>(kStrings);
  const std::optional<std::string>* v = m ? m->find(key) : nullptr;
  return v ? *v : std::nullopt;
}
bool Store::hasKeyString(std::string_view key) { return getString(key).has_value(); }

// Eleven files, one save.
void Store::deleteAll() {
  std::vector<Staged> files = {{kInts, share(codec::encode(IntMap{}))},
                               {kBools, share(codec::encode(BoolMap{}))},
                               {kDoubles, share(codec::encode(DoubleMap{}))},
                               {kStrings, share(codec::encode(StringMap{}))}};
  const Bytes cell = share(codec::encode(ByteGrid3(1, 1, 1)));
  for (const char* n : {kCubesByt, kColors, kSpecials, kRotations}) files.push_back({n, cell});
  const Bytes flag = share(codec::encodeBools(BoolArray(1, 0)));
  for (const char* n : {kUnlocks, kUnlocksCl, kUnlocksSp}) files.push_back({n, flag});
  commit(files);
}

void Store::saveGrids(const SaveArrays& a) {
  const std::pair<const char*, ByteGrid3*> grids[] = {
      {kCubesByt, a.cubesByt}, {kColors, a.colors}, {kSpecials, a.specials}, {kRotations, a.rotations}};
  std::vector<Staged> files;
  for (auto [name, g] : grids) {
    if (!g) continue;
    if (g->lx < 0 || g->ly < 0 || g->lz < 0 ||
        g->data.size() != static_cast<size_t>(g->lx) * g->ly * g->lz) {
      failSave(path(name), "grid in memory does not match its lengths; not saved");
      return;
    }
    // A tap changes one or two of the four grids: the others keep their file
    // (and their backup), and the save its writes and syncs.
    std::vector<uint8_t> bytes = codec::encode(*g);
    if (holds(name, bytes)) continue;
    files.push_back({name, share(std::move(bytes))});
  }
  commit(files);
}

bool Store::holds(const char* name, const std::vector<uint8_t>& bytes) const {
  if (const Bytes* staged = staging_ ? staging_->staged(name) : nullptr) return **staged == bytes;
  // What this store read of it is still what the file holds: no second read.
  if (auto it = kept_.find(name); keep_ && it != kept_.end())
    if (const auto* l = std::get_if<Loaded<ByteGrid3>>(&it->second)) {
      if (l->state == FileState::Missing) return false;
      if (l->value) return codec::encode(*l->value) == bytes;
    }
  const Opened o = openExisting(path(name), O_RDONLY);
  if (o.fd < 0) return false;
  struct stat st;
  std::vector<uint8_t> held(bytes.size());
  bool same = ::fstat(o.fd, &st) == 0 && static_cast<size_t>(st.st_size) == bytes.size();
  for (size_t done = 0; same && done < held.size();) {
    const ssize_t n = ::read(o.fd, held.data() + done, held.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) same = false;
    else done += static_cast<size_t>(n);
  }
  ::close(o.fd);
  return same && held == bytes;
}

void Store::saveUnlocks(const SaveArrays& a) {
  const std::pair<const char*, BoolArray*> flags[] = {
      {kUnlocks, a.unlocks}, {kUnlocksCl, a.unlocksColors}, {kUnlocksSp, a.unlocksSpecials}};
  std::vector<Staged> files;
  for (auto [name, b] : flags)
    if (b) files.push_back({name, share(codec::encodeBools(*b))});
  commit(files);
}

void Store::loadGrids(const SaveArrays& a) {
  loadGrid(kCubesByt, a.cubesByt);
  loadGrid(kColors, a.colors);
  loadGrid(kSpecials, a.specials);
  loadGrid(kRotations, a.rotations);
}

void Store::loadUnlocks(const SaveArrays& a) {
  loadBools(kUnlocks, a.unlocks);
  loadBools(kUnlocksCl, a.unlocksColors);
  loadBools(kUnlocksSp, a.unlocksSpecials);
}

void Store::loadGrid(const char* name, ByteGrid3* into) {
  if (!into) return;
  auto l = readChecked<ByteGrid3>(name, into);
  if (l.value) into->data = std::move(l.value->data);
}

void Store::loadBools(const char* name, BoolArray* into) {
  if (!into) return;
  auto l = readChecked<BoolArray>(name, into);
  if (l.value) *into = std::move(*l.value);
}

}  // namespace qh::save
