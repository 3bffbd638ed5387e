#include "save/commit.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qh::save {

namespace fs = std::filesystem;

namespace {

constexpr const char* kJournalHead = "quayholm save 1";

struct Entry {
  std::string name;
  size_t size = 0;
  uint32_t crc = 0;
};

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

// Files written whole and then flushed together. Each file's writeback is
// started as soon as it is written, so by the time the first flush waits the
// disk already has all of them; the flushes that follow find little left to do.
class Flushes {
 public:
  // `ahead`: more than one file, so each starts its writeback as it is written.
  explicit Flushes(bool ahead) : ahead_(ahead) {}
  Flushes(const Flushes&) = delete;
  Flushes& operator=(const Flushes&) = delete;
  ~Flushes() {
    for (const Open& f : open_) ::close(f.fd);
  }

  // The whole file written and its writeback started, or an errno.
  int write(const fs::path& p, const std::vector<uint8_t>& bytes) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    open_.push_back({fd, p});
    if (!writeAll(fd, bytes)) return errno;
#if defined(SYNC_FILE_RANGE_WRITE) && !defined(__EMSCRIPTEN__)
    // Only a head start: the fsync below is what makes the file durable. The
    // web's C library declares it but has none.
    if (ahead_) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    return 0;
  }

  // Every file flushed and closed, or the errno of the first that failed.
  int finish(fs::path* failed) {
    int code = 0;
    for (const Open& f : open_) {
      int c = ::fsync(f.fd) != 0 ? errno : 0;
      if (::close(f.fd) != 0 && c == 0) c = errno;
      if (c && !code) code = c, *failed = f.path;
    }
    open_.clear();
    return code;
  }

 private:
  struct Open {
    int fd;
    fs::path path;
  };
  [[maybe_unused]] bool ahead_;  // unread where there is no head start to give
  std::vector<Open> open_;
};

// Makes the renames themselves durable; not every platform allows it.
void syncFolder(const fs::path& folder) {
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

bool present(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

bool isRegular(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

fs::path with(const fs::path& folder, const std::string& name, const char* suffix) {
  return folder / (name + suffix);
}

std::vector<uint8_t> readAll(const fs::path& p, bool* ok) {
  std::ifstream in(p, std::ios::binary);
  std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  *ok = static_cast<bool>(in) || in.eof();
  return b;
}

std::string journalText(const std::vector<Staged>& files) {
  std::ostringstream j;
  j << kJournalHead << "\n";
  for (const Staged& f : files) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", crc32(*f.bytes));
    j << f.name << " " << f.bytes->size() << " " << crc << "\n";
  }
  j << "end\n";
  return j.str();
}

// Only a journal that was renamed into place whole counts; anything else never
// reached the commit point.
bool readJournal(const fs::path& p, std::vector<Entry>* out) {
  std::ifstream in(p);
  std::string line;
  if (!std::getline(in, line) || line != kJournalHead) return false;
  const auto& known = saveFileNames();
  while (std::getline(in, line)) {
    if (line == "end") return true;
    std::istringstream l(line);
    Entry e;
    std::string crc;
    if (!(l >> e.name >> e.size >> crc) || crc.size() != 8) return false;
    bool ours = false;
    for (const auto& k : known) ours = ours || k == e.name;
    if (!ours) return false;
    e.crc = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
    out->push_back(e);
  }
  return false;
}

// Puts a staged file in place, the current one becoming the backup. Safe to
// repeat after a crash at any step: while NAME.new is there, NAME is still the
// older save (or missing).
int install(const fs::path& folder, const std::string& name) {
  const fs::path target = folder / name, staged = with(folder, name, ".new");
  if (!present(staged)) return 0;
  if (isRegular(target)) {
    if (::rename(target.c_str(), with(folder, name, ".bak").c_str()) != 0) return errno;
  } else if (present(target)) {
    if (::rename(target.c_str(), damagedName(target).c_str()) != 0) return errno;
  }
  if (::rename(staged.c_str(), target.c_str()) != 0) return errno;
  return 0;
}

// Finishes the save the journal describes. Staged files that do not match it
// belong to a later save that never reached its commit point.
int rollForward(const fs::path& folder, Recovery* r) {
  const fs::path journal = folder / kJournal;
  std::vector<Entry> entries;
  if (!readJournal(journal, &entries)) entries.clear();
  int code = 0;
  for (const Entry& e : entries) {
    const fs::path staged = with(folder, e.name, ".new");
    if (!present(staged)) continue;
    bool ok = false;
    const auto bytes = readAll(staged, &ok);
    if (ok && bytes.size() == e.size && crc32(bytes) == e.crc) {
      if (int c = install(folder, e.name)) code = code ? code : c;
      if (r) r->rolledForward = true;
    } else if (::unlink(staged.c_str()) == 0 && r) {
      r->discarded.push_back(e.name + ".new");
    }
  }
  if (code) return code;  // the journal stays for the next try
  syncFolder(folder);
  ::unlink(journal.c_str());
  return 0;
}

// A save file that is missing beside its backup was cut short between the two
// renames of a one-file save: the backup is the last completed save.
void restoreBackup(const fs::path& folder, const std::string& name) {
  const fs::path target = folder / name, backup = with(folder, name, ".bak");
  if (!present(target) && isRegular(backup)) ::rename(backup.c_str(), target.c_str());
}

void unstage(const fs::path& folder, const std::vector<Staged>& files) {
  for (const Staged& f : files) ::unlink(with(folder, f.name, ".new").c_str());
  ::unlink(with(folder, kJournal, ".tmp").c_str());
}

}  // namespace

fs::path damagedName(const fs::path& file) {
  for (int i = 0;; ++i) {
    fs::path to = file;
    to += ".damaged";
    if (i > 0) to += "." + std::to_string(i);
    if (!present(to) || i >= 100000) return to;
  }
}

// Never destroyed: the last saves of a program may be committed while its
// statics go at exit.
const std::vector<std::string>& saveFileNames() {
  static const auto* names = new std::vector<std::string>{
      "ints.ply",     "bools.ply",     "doubles.ply",   "strings.ply",
      "cubesByt.ply", "colors.ply",    "specials.ply",  "rotations.ply",
      "unlocks.ply",  "unlocksCl.ply", "unlocksSp.ply"};
  return *names;
}

uint32_t crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Afterwards::release() {
  for (int fd : held_) ::close(fd);
  held_.clear();
}

Commit commitDurably(const fs::path& folder, const std::vector<Staged>& files, CommitFailure* failure,
                     Afterwards* afterwards) {
  auto fail = [&](const fs::path& file, int code) {
    if (failure) *failure = {file, code, std::strerror(code)};
    unstage(folder, files);
    return Commit::Failed;
  };
  if (files.empty()) return Commit::InPlace;
  // An earlier save that stopped after its commit point is finished first, so
  // this one cannot replace its journal before its files are in place.
  if (present(folder / kJournal))
    if (int c = rollForward(folder, nullptr)) {
      // Its staged files are still needed: nothing is removed.
      if (failure) *failure = {folder / kJournal, c, std::strerror(c)};
      return Commit::Failed;
    }

  // 1. Every new file beside the old one, and the journal beside them (not yet
  // in place, so it commits nothing), all written before any is flushed: their
  // writeback starts together and the flushes after it share the disk's work.
  const bool journaled = files.size() > 1;
  const fs::path journalTmp = with(folder, kJournal, ".tmp"), journal = folder / kJournal;
  Flushes flushes(journaled);
  for (const Staged& f : files) {
    const fs::path staged = with(folder, f.name, ".new");
    int code = flushes.write(staged, *f.bytes);
    if (code == ENOENT) {
      // Only a first save into a new folder has to make it.
      std::error_code ec;
      fs::create_directories(folder, ec);
      code = flushes.write(staged, *f.bytes);
    }
    if (code) return fail(staged, code);
  }
  if (journaled) {
    const std::string text = journalText(files);
    if (int code = flushes.write(journalTmp, std::vector<uint8_t>(text.begin(), text.end())))
      return fail(journalTmp, code);
  }
  fs::path flushFailed;
  if (int code = flushes.finish(&flushFailed)) return fail(flushFailed, code);
  // One file needs no journal: renaming NAME.new into place is its commit point,
  // and a crash between the two renames of install() leaves NAME.bak alone,
  // which the next start puts back.
  if (!journaled) {
    // The backup this replaces stays open until the save is told, so the
    // rename only unlinks it.
    if (afterwards) {
      const fs::path backup = with(folder, files[0].name, ".bak");
      const int oldBackup = ::open(backup.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (oldBackup >= 0) afterwards->hold(oldBackup);
    }
    if (int code = install(folder, files[0].name)) {
      if (failure) *failure = {folder / files[0].name, code, std::strerror(code)};
      unstage(folder, files);
      restoreBackup(folder, files[0].name);
      return Commit::Failed;
    }
    syncFolder(folder);
    return Commit::InPlace;
  }
  // 2. The commit point: the journal, renamed into place whole. The staged
  // files' names are made durable first, since the journal vouches for them.
  syncFolder(folder);
  if (::rename(journalTmp.c_str(), journal.c_str()) != 0) return fail(journal, errno);
  syncFolder(folder);
  return Commit::Durable;
}

bool finishCommit(const fs::path& folder, const std::vector<Staged>& files, CommitFailure* failure) {
  // 3. From here the save is made: a crash is finished by the next start.
  for (const Staged& f : files) {
    if (int code = install(folder, f.name)) {
      // The journal stays, so the next save or start finishes this one.
      if (failure) *failure = {folder / f.name, code, std::strerror(code)};
      return false;
    }
  }
  // 4. The renames made durable before the journal goes: the other way round, a
  // crash could leave staged files without the journal that vouches for them.
  syncFolder(folder);
  // A journal that outlives a crash here is harmless: no staged file matches it.
  ::unlink((folder / kJournal).c_str());
  return true;
}

bool commitFiles(const fs::path& folder, const std::vector<Staged>& files, CommitFailure* failure) {
  switch (commitDurably(folder, files, failure)) {
    case Commit::Failed: return false;
    case Commit::InPlace: return true;
    case Commit::Durable: break;
  }
  return finishCommit(folder, files, failure);
}

Recovery recoverFolder(const fs::path& folder) {
  Recovery r;
  if (present(folder / kJournal)) rollForward(folder, &r);
  auto drop = [&](const std::string& name) {
    if (::unlink((folder / name).c_str()) == 0) r.discarded.push_back(name);
  };
  for (const auto& n : saveFileNames()) {
    drop(n + ".new");  // staged by a save that never reached its commit point
    drop(n + ".tmp");  // left by older versions of the game
  }
  drop(std::string(kJournal) + ".tmp");
  for (const auto& n : saveFileNames()) restoreBackup(folder, n);
  if (!r.discarded.empty()) syncFolder(folder);
  return r;
}

}  // namespace qh::save
