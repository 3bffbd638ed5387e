#include "save/store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "save/nrbf.hpp"

namespace qh::save {

namespace fs = std::filesystem;

Store::Store(fs::path folder, bool inspect) : folder_(std::move(folder)), inspect_(inspect) {}

void Store::error(const fs::path& file, std::string what) {
  errors_.push_back({file, std::move(what)});
}

template <class T>
Loaded<T> Store::read(const char* name) {
  if (keep_)
    if (auto it = kept_.find(name); it != kept_.end())
      if (auto* l = std::get_if<Loaded<T>>(&it->second)) return *l;
  Loaded<T> out = readFile<T>(name);
  // Damaged and unreadable files are looked at again: they may be kept aside.
  if (keep_ && (out.state == FileState::Ok || out.state == FileState::Missing)) kept_.insert_or_assign(name, out);
  return out;
}

template <class T>
Loaded<T> Store::readFile(const char* name) {
  Loaded<T> out;
  fs::path p = path(name);
  std::error_code ec;
  auto st = fs::status(p, ec);
  if (ec || !fs::exists(st)) {
    if (ec && ec != std::errc::no_such_file_or_directory) {
      out.state = FileState::Unreadable;
      error(p, ec.message());
    }
    return out;
  }
  std::vector<uint8_t> bytes;
  if (fs::is_regular_file(st)) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
      out.state = FileState::Unreadable;
      error(p, std::strerror(errno));
      return out;
    }
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
      bytes.resize(static_cast<size_t>(size));
      in.read(reinterpret_cast<char*>(bytes.data()), size);
      bytes.resize(static_cast<size_t>(in.gcount()));
    }
    if (in.bad() || size < 0) {
      out.state = FileState::Unreadable;
      error(p, "read failed");
      return out;
    }
  } else if (fs::is_directory(st)) {
    out.state = FileState::Unreadable;
    error(p, "is a folder");
    return out;
  }
  if (auto graph = nrbf::parse(bytes)) out.value = codec::decode<T>(*graph);
  if (out.value) {
    out.state = FileState::Ok;
    return out;
  }
  out.state = FileState::Damaged;
  out.keptAside = keepAside(name);
  return out;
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
  std::error_code ec;
  for (int i = 0; i < 100000; ++i) {
    fs::path to = from;
    to += ".damaged";
    if (i > 0) to += "." + std::to_string(i);
    if (fs::exists(to, ec) || ec) continue;
    fs::rename(from, to, ec);
    if (ec) {
      error(from, "cannot move the damaged file aside: " + ec.message());
      return false;
    }
    changed_ = true;
    return true;
  }
  error(from, "cannot move the damaged file aside: too many earlier ones");
  return false;
}

namespace {

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void Store::syncFolder() {
  int dir = ::open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // makes the renames themselves durable; not all platforms allow it
    ::close(dir);
  }
}

bool Store::write(const char* name, const std::vector<uint8_t>& bytes, bool syncFolder) {
  if (inspect_) return false;
  kept_.erase(name);
  fs::path target = path(name);
  fs::path tmp = target;
  tmp += ".tmp";
  // A crash at any point leaves either the old file or the new one.
  auto openTmp = [&] {
    return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  };
  int fd = openTmp();
  if (fd < 0 && errno == ENOENT) {
    // Only a first save into a new folder has to make it.
    std::error_code ec;
    fs::create_directories(folder_, ec);
    fd = openTmp();
  }
  if (fd < 0) {
    error(tmp, std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    error(tmp, std::strerror(saved));
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    error(target, std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  if (syncFolder) this->syncFolder();
  changed_ = true;
  return true;
}

template <class M>
void Store::set(const char* name, std::string key, typename M::Value value) {
  Loaded<M> l = read<M>(name);
  // Never write over a file that could not be read or kept aside.
  if (l.state == FileState::Unreadable || (l.state == FileState::Damaged && !l.keptAside)) return;
  M m = l.value ? std::move(*l.value) : M{};
  m.set(std::move(key), std::move(value));
  if (write(name, codec::encode(m)) && keep_) kept_.insert_or_assign(name, Loaded<M>{FileState::Ok, std::move(m), false});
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

// Eleven files, one folder sync after the last of them.
void Store::deleteAll() {
  bool wrote = write(kInts, codec::encode(IntMap{}), false);
  wrote = write(kBools, codec::encode(BoolMap{}), false) || wrote;
  wrote = write(kDoubles, codec::encode(DoubleMap{}), false) || wrote;
  wrote = write(kStrings, codec::encode(StringMap{}), false) || wrote;
  const auto cell = codec::encode(ByteGrid3(1, 1, 1));
  for (const char* n : {kCubesByt, kColors, kSpecials, kRotations})
    wrote = write(n, cell, false) || wrote;
  const auto flag = codec::encodeBools(BoolArray(1, 0));
  for (const char* n : {kUnlocks, kUnlocksCl, kUnlocksSp}) wrote = write(n, flag, false) || wrote;
  if (wrote) syncFolder();
}

void Store::saveGrids(const SaveArrays& a) {
  const std::pair<const char*, ByteGrid3*> files[] = {
      {kCubesByt, a.cubesByt}, {kColors, a.colors}, {kSpecials, a.specials}, {kRotations, a.rotations}};
  bool wrote = false;
  for (auto [name, g] : files) {
    if (!g) continue;
    if (g->lx < 0 || g->ly < 0 || g->lz < 0 ||
        g->data.size() != static_cast<size_t>(g->lx) * g->ly * g->lz) {
      error(path(name), "grid in memory does not match its lengths; not saved");
      continue;
    }
    // A tap changes one or two of the four grids: the others keep their file,
    // and the save its writes and syncs.
    const std::vector<uint8_t> bytes = codec::encode(*g);
    if (holds(name, bytes)) continue;
    wrote = write(name, bytes, false) || wrote;
  }
  if (wrote) syncFolder();
}

bool Store::holds(const char* name, const std::vector<uint8_t>& bytes) const {
  std::error_code ec;
  const fs::path p = path(name);
  if (!fs::is_regular_file(p, ec) || fs::file_size(p, ec) != bytes.size() || ec) return false;
  std::ifstream in(p, std::ios::binary);
  std::vector<uint8_t> held(bytes.size());
  if (!in.read(reinterpret_cast<char*>(held.data()), static_cast<std::streamsize>(held.size()))) return false;
  return held == bytes;
}

void Store::saveUnlocks(const SaveArrays& a) {
  const std::pair<const char*, BoolArray*> files[] = {
      {kUnlocks, a.unlocks}, {kUnlocksCl, a.unlocksColors}, {kUnlocksSp, a.unlocksSpecials}};
  bool wrote = false;
  for (auto [name, b] : files)
    if (b) wrote = write(name, codec::encodeBools(*b), false) || wrote;
  if (wrote) syncFolder();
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

// A grid of another size than the controller's would be read out of bounds, so
// it counts as damaged. The reset form (one empty cell) holds nothing and is
// left in place: it is what a reset writes, not damage.
void Store::loadGrid(const char* name, ByteGrid3* into) {
  if (!into) return;
  auto l = read<ByteGrid3>(name);
  if (!l.value) return;
  if (l.value->sameShape(*into) && l.value->data.size() == into->data.size()) {
    into->data = std::move(l.value->data);
    return;
  }
  bool reset = l.value->lx == 1 && l.value->ly == 1 && l.value->lz == 1 && l.value->data[0] == 0;
  if (!reset) keepAside(name);
}

void Store::loadBools(const char* name, BoolArray* into) {
  if (!into) return;
  auto l = read<BoolArray>(name);
  if (!l.value) return;
  if (l.value->size() == into->size()) {
    *into = std::move(*l.value);
    return;
  }
  bool reset = l.value->size() == 1 && (*l.value)[0] == 0;
  if (!reset) keepAside(name);
}

}  // namespace qh::save
