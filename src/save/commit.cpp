#include "save/commit.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
    const int fd = createFresh(p);
    if (fd < 0) return errno;
    open_.push_back({fd, p});
    if (!writeAll(fd, bytes)) return errno;
    headStart(fd);
    return 0;
  }

  // A file written earlier, to be flushed with the others: still a plain
  // file, or something took its place since.
  int reopen(const fs::path& p) {
    const Opened o = openExisting(p, O_WRONLY);
    if (o.fd < 0) return o.code;
    open_.push_back({o.fd, p});
    headStart(o.fd);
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

  void headStart([[maybe_unused]] int fd) {
#if defined(SYNC_FILE_RANGE_WRITE) && !defined(__EMSCRIPTEN__)
    // Only a head start: the fsync in finish is what makes the file durable.
    // The web's C library declares it but has none.
    if (ahead_) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  }

  [[maybe_unused]] bool ahead_;  // unread where there is no head start to give
  std::vector<Open> open_;
};

// Makes the renames themselves durable, or the errno of the disk that could
// not. A platform that cannot flush a folder at all says so with EINVAL.
int syncFolder(const fs::path& folder) {
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  const int code = ::fsync(dir) != 0 ? errno : 0;
  ::close(dir);
  return code == EINVAL || code == ENOTSUP ? 0 : code;
}

bool present(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

fs::path with(const fs::path& folder, const std::string& name, const char* suffix) {
  return folder / (name + suffix);
}

// Only a plain file is read: a pipe would never answer, a link leads outside.
std::vector<uint8_t> readAll(const fs::path& p, bool* ok) {
  std::vector<uint8_t> b;
  const Opened o = readWhole(p, &b);
  *ok = o.code == 0;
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
  bool ok = false;
  const std::vector<uint8_t> bytes = readAll(p, &ok);
  if (!ok) return false;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line;
  if (!std::getline(in, line) || line != kJournalHead) return false;
  const auto& known = saveFileNames();
  while (std::getline(in, line)) {
    if (line == "end") return true;
    std::istringstream l(line);
    Entry e;
    std::string crc;
    if (!(l >> e.name >> e.size >> crc) || crc.size() != 8) return false;
    bool ours = isAlbumFileName(e.name);
    for (const auto& k : known) ours = ours || k == e.name;
    if (!ours) return false;
    e.crc = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
    out->push_back(e);
  }
  return false;
}

// Puts a staged file in place, the current one becoming the backup. Safe to
// repeat after a crash at any step: while NAME.new is there, NAME is still the
// older save (or missing). What stands at NAME and is no plain file is kept
// aside rather than made the backup, and noted in `told` when given.
int install(const fs::path& folder, const std::string& name, std::vector<SetAside>* told = nullptr) {
  const fs::path target = folder / name, staged = with(folder, name, ".new");
  if (!present(staged)) return 0;
  if (isPlainFile(target)) {
    if (::rename(target.c_str(), with(folder, name, ".bak").c_str()) != 0) return errno;
  } else if (present(target)) {
    const char* what = whatStands(target);
    const fs::path keptAs = damagedName(target);
    if (::rename(target.c_str(), keptAs.c_str()) != 0) return errno;
    if (told) told->push_back({name, keptAs, false, what ? what : ""});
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
  if (!code) code = syncFolder(folder);
  if (code) return code;  // the journal stays for the next try
  ::unlink(journal.c_str());
  return 0;
}

// A save file that is missing beside its backup was cut short between the two
// renames of a one-file save: the backup is the last completed save.
void restoreBackup(const fs::path& folder, const std::string& name) {
  const fs::path target = folder / name, backup = with(folder, name, ".bak");
  if (!present(target) && isPlainFile(backup)) ::rename(backup.c_str(), target.c_str());
}

void unstage(const fs::path& folder, const std::vector<Staged>& files) {
  for (const Staged& f : files) ::unlink(with(folder, f.name, ".new").c_str());
  ::unlink(with(folder, kJournal, ".tmp").c_str());
}

// The commit log holds one record at its start:
//   "QHSL", version, record size, file count       (u32 each, little-endian)
//   per file: name size, name, content size, CRC-32 of the content
//   the contents one after another
//   CRC-32 of everything before it
// Only a whole record counts. Clearing the first bytes retires it once its
// files are in the folder, so a record never outlives the save it carries.
constexpr uint8_t kLogMagic[4] = {'Q', 'H', 'S', 'L'};
constexpr uint32_t kLogVersion = 1;
constexpr size_t kLogHead = 16;
constexpr size_t kLogLargest = size_t{64} << 20;  // a record's size is never trusted past this

#ifdef __EMSCRIPTEN__
// No writer thread there: a save is in place before the frame ends anyway,
// and the folder goes to the browser's storage whole.
constexpr bool kLogUsed = false;
#else
constexpr bool kLogUsed = true;
#endif

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t get32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

size_t recordSize(const std::vector<Staged>& files) {
  size_t n = kLogHead + 4;
  for (const Staged& f : files) n += 12 + f.name.size() + f.bytes->size();
  return n;
}

std::vector<uint8_t> encodeRecord(const std::vector<Staged>& files) {
  const size_t size = recordSize(files);
  std::vector<uint8_t> b;
  b.reserve(size);
  b.insert(b.end(), std::begin(kLogMagic), std::end(kLogMagic));
  put32(b, kLogVersion);
  put32(b, static_cast<uint32_t>(size));
  put32(b, static_cast<uint32_t>(files.size()));
  for (const Staged& f : files) {
    put32(b, static_cast<uint32_t>(f.name.size()));
    b.insert(b.end(), f.name.begin(), f.name.end());
    put32(b, static_cast<uint32_t>(f.bytes->size()));
    put32(b, crc32(*f.bytes));
  }
  for (const Staged& f : files) b.insert(b.end(), f.bytes->begin(), f.bytes->end());
  put32(b, crc32(b));
  return b;
}

// The files of a whole record of ours; false for anything else.
bool decodeRecord(const std::vector<uint8_t>& b, std::vector<Staged>* out) {
  if (b.size() < kLogHead + 4 || get32(b.data() + 8) != b.size()) return false;
  if (get32(b.data() + b.size() - 4) != crc32(b.data(), b.size() - 4)) return false;
  if (get32(b.data() + 4) != kLogVersion) return false;
  const size_t count = get32(b.data() + 12), end = b.size() - 4;
  const auto& known = saveFileNames();
  if (count > known.size() + kAlbumFilesPerSave) return false;
  struct Entry {
    std::string name;
    size_t size;
    uint32_t crc;
  };
  std::vector<Entry> entries;
  size_t at = kLogHead;
  for (size_t i = 0; i < count; ++i) {
    if (end - at < 4) return false;
    const size_t n = get32(b.data() + at);
    at += 4;
    if (end - at < 8 || end - at - 8 < n) return false;
    Entry e{std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n)),
            get32(b.data() + at + n), get32(b.data() + at + n + 4)};
    at += n + 8;
    // Only the save's own names: a record never reaches outside the folder.
    if (std::find(known.begin(), known.end(), e.name) == known.end() && !isAlbumFileName(e.name)) return false;
    for (const Entry& seen : entries)
      if (seen.name == e.name) return false;
    entries.push_back(std::move(e));
  }
  for (const Entry& e : entries) {
    if (end - at < e.size) return false;
    std::vector<uint8_t> bytes(b.begin() + static_cast<std::ptrdiff_t>(at),
                               b.begin() + static_cast<std::ptrdiff_t>(at + e.size));
    at += e.size;
    if (crc32(bytes) != e.crc) return false;
    out->push_back({e.name, share(std::move(bytes))});
  }
  return at == end;
}

// The log is written in place: only a plain file with no other name, so no
// write reaches a file outside the folder.
int openFile(const fs::path& p, int flags) {
  const Opened o = openExisting(p, flags);
  if (o.fd < 0) errno = o.code;
  return o.fd;
}

// 0, or the errno of a read that failed; a file that ends early is EIO.
int readAt(int fd, uint8_t* into, size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, into, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    into += n, size -= static_cast<size_t>(n), at += n;
  }
  return 0;
}

int writeAt(int fd, const uint8_t* from, size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, from, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    from += n, size -= static_cast<size_t>(n), at += n;
  }
  return 0;
}

// What the log's start carries. Only a record whose checks fail is Torn: one
// that could not be read (Unread, with its errno) or that a newer game wrote
// (Newer) may still be the last save, so neither is ever cleared.
enum class Record { None, Torn, Whole, Newer, Unread };

Record readRecordAt(int fd, std::vector<Staged>* files, int* code) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return *code = errno, Record::Unread;
  if (!S_ISREG(st.st_mode)) return *code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL, Record::Unread;
  const size_t fileSize = static_cast<size_t>(st.st_size);
  if (fileSize < sizeof kLogMagic) return Record::None;
  uint8_t head[kLogHead];
  if ((*code = readAt(fd, head, std::min(fileSize, kLogHead), 0))) return Record::Unread;
  if (!std::equal(head, head + 4, kLogMagic)) return Record::None;
  if (fileSize < kLogHead) return Record::Torn;
  const uint32_t version = get32(head + 4);
  if (version > kLogVersion) return Record::Newer;
  const size_t size = get32(head + 8);
  if (version != kLogVersion || size < kLogHead + 4 || size > fileSize || size > kLogLargest) return Record::Torn;
  std::vector<uint8_t> b(size);
  if ((*code = readAt(fd, b.data(), b.size(), 0))) return Record::Unread;
  return decodeRecord(b, files) ? Record::Whole : Record::Torn;
}

Record readRecord(const fs::path& folder, std::vector<Staged>* files, int* code) {
  const int fd = openFile(folder / kLog, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) return Record::None;
    *code = errno;
    return Record::Unread;
  }
  const Record r = readRecordAt(fd, files, code);
  ::close(fd);
  return r;
}

// Retires the record: its files are in the folder, or it never was whole.
// Unflushed, a cleared record may come back after a crash, but only beside
// the files it carries, where it changes nothing; a save that does not go
// through the log flushes it first (flushLog).
int clearLog(const fs::path& folder, bool flush) {
  const int fd = openFile(folder / kLog, O_WRONLY);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  const uint8_t zero[8] = {};
  int code = writeAt(fd, zero, sizeof zero, 0);
  if (!code && flush && ::fdatasync(fd) != 0) code = errno;
  if (::close(fd) != 0 && !code) code = errno;
  return code;
}

// A record cleared before is cleared on the disk too.
int flushLog(const fs::path& folder) {
  const int fd = openFile(folder / kLog, O_WRONLY);
  if (fd < 0) return errno == ENOENT ? 0 : errno;  // no log: nothing was ever written through it
  int code = ::fdatasync(fd) != 0 ? errno : 0;
  if (::close(fd) != 0 && !code) code = errno;
  return code;
}

// The log made at full size with real bytes, so a record written later only
// overwrites blocks the file already has, with nothing for the file system
// to note down. -1 with `code` 0 when it could not be made (the journal's way
// is left), with the errno when the log is there but will not open.
int openLog(const fs::path& folder, int* code) {
  const fs::path log = folder / kLog;
  *code = 0;
  int fd = openFile(log, O_WRONLY);
  if (fd >= 0) return fd;
  if (errno != ENOENT) {
    *code = errno;
    return -1;
  }
  const fs::path tmp = with(folder, kLog, ".tmp");
  const std::vector<uint8_t> zeros(kLogSize);
  int err;
  {
    Flushes made(false);
    err = made.write(tmp, zeros);
    if (err == ENOENT) {
      std::error_code ec;
      fs::create_directories(folder, ec);
      err = made.write(tmp, zeros);
    }
    fs::path failed;
    if (!err) err = made.finish(&failed);
  }
  if (!err && ::rename(tmp.c_str(), log.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    return -1;
  }
  // A log whose name is not durable could vanish with the record in it.
  if (syncFolder(folder)) return -1;
  fd = openFile(log, O_WRONLY);
  if (fd < 0) *code = errno;
  return fd;
}

// Puts the files in place as a journaled save's are, each as NAME.new
// flushed, then renamed over NAME (which becomes NAME.bak), then the folder
// synced. `staged`: each NAME.new is written already. With `onlyChanged`, a
// file whose NAME already holds its bytes is left as it is, with its backup.
int putInPlace(const fs::path& folder, const std::vector<Staged>& files, bool staged, bool onlyChanged,
               bool* changed, fs::path* failed, std::vector<SetAside>* told = nullptr) {
  std::vector<const Staged*> todo;
  for (const Staged& f : files) {
    if (onlyChanged && isPlainFile(folder / f.name)) {
      bool ok = false;
      if (readAll(folder / f.name, &ok) == *f.bytes && ok) continue;
    }
    todo.push_back(&f);
  }
  if (todo.empty()) return 0;
  if (changed) *changed = true;
  {
    Flushes flushes(todo.size() > 1);
    for (const Staged* f : todo) {
      *failed = with(folder, f->name, ".new");
      if (int code = staged ? flushes.reopen(*failed) : flushes.write(*failed, *f->bytes)) return code;
    }
    if (int code = flushes.finish(failed)) return code;
  }
  for (const Staged* f : todo) {
    *failed = folder / f->name;
    if (int code = install(folder, f->name, told)) return code;
  }
  *failed = folder;
  return syncFolder(folder);
}

// Finishes the save the log's record carries, if it is not all in the folder
// yet, and retires the record.
int settleLog(const fs::path& folder, Recovery* r, fs::path* failed) {
  std::vector<Staged> files;
  int code = 0;
  *failed = folder / kLog;
  switch (readRecord(folder, &files, &code)) {
    case Record::None: return 0;
    case Record::Unread: return code;
    // A newer game's save it had not finished: neither written over nor
    // passed by, so that game can still finish it.
    case Record::Newer: return ENOTSUP;
    case Record::Torn: return clearLog(folder, true);  // no save, so nothing waits on it
    case Record::Whole: break;
  }
  bool changed = false;
  if (int code = putInPlace(folder, files, false, true, &changed, failed, r ? &r->setAside : nullptr)) return code;
  if (r && changed) r->rolledForward = true;
  *failed = folder / kLog;
  return clearLog(folder, true);
}

}  // namespace

// Never destroyed: the last saves of a program may be committed while its
// statics go at exit.
const std::vector<std::string>& saveFileNames() {
  static const auto* names = new std::vector<std::string>{
      "ints.ply",     "bools.ply",     "doubles.ply",   "strings.ply",
      "cubesByt.ply", "colors.ply",    "specials.ply",  "rotations.ply",
      "unlocks.ply",  "unlocksCl.ply", "unlocksSp.ply"};
  return *names;
}

bool isAlbumFileName(const std::string& n) {
  if (n == "album.txt") return true;
  return n.size() == 13 && n.compare(0, 6, "album-") == 0 && n.compare(9, 4, ".png") == 0 &&
         std::isdigit(static_cast<unsigned char>(n[6])) && std::isdigit(static_cast<unsigned char>(n[7])) &&
         std::isdigit(static_cast<unsigned char>(n[8])) && std::stoi(n.substr(6, 3)) < 200;
}

namespace {

// The save files and the album files that stand in the folder in any form
// (in place, staged, backed up): what a start recovers.
std::vector<std::string> recoveredNames(const fs::path& folder) {
  std::vector<std::string> names = saveFileNames();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    for (const char* suffix : {".new", ".bak", ".tmp"})
      if (n.size() > 4 && n.compare(n.size() - 4, 4, suffix) == 0) n.resize(n.size() - 4);
    if (isAlbumFileName(n) && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  }
  return names;
}

}  // namespace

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

namespace {

// What a failed step does with the staged files: a save that never reached
// its commit point takes them back; they stay where they may still be needed,
// by an earlier save not yet finished or by one past its commit point.
enum class Staging { Undo, Keep };

// One save on its way into the folder, and where its failure is told.
struct Attempt {
  const fs::path& folder;
  const std::vector<Staged>& files;
  CommitFailure* failure;

  Commit fail(const fs::path& file, int code, Staging staging = Staging::Undo) const {
    if (failure) *failure = {file, code, std::strerror(code)};
    if (staging == Staging::Undo) unstage(folder, files);
    return Commit::Failed;
  }
};

// Each file written beside the old one as NAME.new, its writeback started;
// the errno of the first that could not be, with its name in `failed`.
int writeStaged(const Attempt& a, Flushes& flushes, fs::path* failed) {
  for (const Staged& f : a.files) {
    *failed = with(a.folder, f.name, ".new");
    int code = flushes.write(*failed, *f.bytes);
    if (code == ENOENT) {
      // Only a first save into a new folder has to make it.
      std::error_code ec;
      fs::create_directories(a.folder, ec);
      code = flushes.write(*failed, *f.bytes);
    }
    if (code) return code;
  }
  return 0;
}

// The commit point of a save that fits the log: its record written over the
// last one (whose files are in place by now) and flushed. Its files are
// staged first, unflushed: what could refuse them (a full disk, something in
// the way) refuses the save before it is told. The rest of step 1 and step 3
// follow in finishCommit. `log` is open for writing, and closed here.
Commit commitLogged(const Attempt& a, int log) {
  for (const Staged& f : a.files) {
    const fs::path staged = with(a.folder, f.name, ".new");
    const int fd = createFresh(staged);
    int code = fd < 0 ? errno : writeAll(fd, *f.bytes) ? 0 : errno;
    if (fd >= 0 && ::close(fd) != 0 && !code) code = errno;
    if (code) {
      ::close(log);
      return a.fail(staged, code);
    }
  }
  const std::vector<uint8_t> record = encodeRecord(a.files);
  int code = writeAt(log, record.data(), record.size(), 0);
  if (!code && ::fdatasync(log) != 0) code = errno;
  if (::close(log) != 0 && !code) code = errno;
  if (!code) return Commit::Durable;
  // Not told, so it must not come back at a later start either.
  clearLog(a.folder, true);
  return a.fail(a.folder / kLog, code);
}

// 1. Every new file beside the old one, and the journal beside them (not yet
// in place, so it commits nothing), all written before any is flushed: their
// writeback starts together and the flushes after it share the disk's work.
Commit commitJournaled(const Attempt& a) {
  const fs::path journalTmp = with(a.folder, kJournal, ".tmp"), journal = a.folder / kJournal;
  Flushes flushes(true);
  fs::path failed;
  if (int code = writeStaged(a, flushes, &failed)) return a.fail(failed, code);
  const std::string text = journalText(a.files);
  if (int code = flushes.write(journalTmp, std::vector<uint8_t>(text.begin(), text.end())))
    return a.fail(journalTmp, code);
  if (int code = flushes.finish(&failed)) return a.fail(failed, code);
  // 2. The commit point: the journal, renamed into place whole. The staged
  // files' names are made durable first, since the journal vouches for them.
  if (int code = syncFolder(a.folder)) return a.fail(a.folder, code);
  if (::rename(journalTmp.c_str(), journal.c_str()) != 0) return a.fail(journal, errno);
  if (int code = syncFolder(a.folder)) {
    // The journal goes before the files it vouches for.
    ::unlink(journal.c_str());
    return a.fail(a.folder, code);
  }
  return Commit::Durable;
}

// One file needs no journal: renaming NAME.new into place is its commit point,
// and a crash between the two renames of install() leaves NAME.bak alone,
// which the next start puts back.
Commit commitSingle(const Attempt& a, Afterwards* afterwards) {
  const std::string& name = a.files[0].name;
  Flushes flushes(false);
  fs::path failed;
  if (int code = writeStaged(a, flushes, &failed)) return a.fail(failed, code);
  if (int code = flushes.finish(&failed)) return a.fail(failed, code);
  // The backup this replaces stays open until the save is told, so the
  // rename only unlinks it.
  if (afterwards) {
    const fs::path backup = with(a.folder, name, ".bak");
    const int oldBackup = ::open(backup.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (oldBackup >= 0) afterwards->hold(oldBackup);
  }
  if (int code = install(a.folder, name)) {
    a.fail(a.folder / name, code);
    restoreBackup(a.folder, name);
    return Commit::Failed;
  }
  // In place but perhaps not durable: told failed, so it is made again.
  if (int code = syncFolder(a.folder)) return a.fail(a.folder, code, Staging::Keep);
  return Commit::InPlace;
}

Commit commit(const fs::path& folder, const std::vector<Staged>& files, CommitFailure* failure,
              Afterwards* afterwards, bool useLog) {
  const Attempt a{folder, files, failure};
  if (files.empty()) return Commit::InPlace;
  // An earlier save that stopped after its commit point is finished first, so
  // this one cannot replace its journal or record before its files are in
  // place. A record is retired before a save that is not logged: otherwise a
  // start could roll it forward over that newer save's files. Either way its
  // staged files are still needed: nothing is removed.
  if (present(folder / kJournal))
    if (int c = rollForward(folder, nullptr)) return a.fail(folder / kJournal, c, Staging::Keep);
  {
    fs::path failed;
    if (int c = settleLog(folder, nullptr, &failed)) return a.fail(failed, c, Staging::Keep);
  }
  if (useLog && kLogUsed && recordSize(files) <= kLogSize) {
    int code = 0;
    const int log = openLog(folder, &code);
    if (code) return a.fail(folder / kLog, code);
    if (log >= 0) return commitLogged(a, log);
    // A log that cannot be made (a full disk) leaves the journal's way.
  }
  if (int c = flushLog(folder)) return a.fail(folder / kLog, c, Staging::Keep);
  return files.size() > 1 ? commitJournaled(a) : commitSingle(a, afterwards);
}

}  // namespace

Commit commitDurably(const fs::path& folder, const std::vector<Staged>& files, CommitFailure* failure,
                     Afterwards* afterwards) {
  return commit(folder, files, failure, afterwards, true);
}

bool finishCommit(const fs::path& folder, const std::vector<Staged>& files, CommitFailure* failure) {
  const Attempt a{folder, files, failure};
  if (!present(folder / kJournal)) {
    // A logged save: its files put in place, then its record retired. On a
    // failure the record stays, for the next commit or start to finish.
    fs::path failed;
    int code = putInPlace(folder, files, true, false, nullptr, &failed);
    if (!code) failed = folder / kLog, code = clearLog(folder, false);
    if (code) a.fail(failed, code, Staging::Keep);
    return code == 0;
  }
  // 3. From here the save is made: a crash is finished by the next start.
  for (const Staged& f : files) {
    if (int code = install(folder, f.name)) {
      // The journal stays, so the next save or start finishes this one.
      a.fail(folder / f.name, code, Staging::Keep);
      return false;
    }
  }
  // 4. The renames made durable before the journal goes: the other way round, a
  // crash could leave staged files without the journal that vouches for them.
  if (int code = syncFolder(folder)) {
    a.fail(folder, code, Staging::Keep);
    return false;
  }
  // A journal that outlives a crash here is harmless: no staged file matches it.
  ::unlink((folder / kJournal).c_str());
  return true;
}

bool commitFiles(const fs::path& folder, const std::vector<Staged>& files, CommitFailure* failure) {
  // A caller that waits for the files in place gains nothing from the log:
  // the journal's way takes fewer flushes for it.
  switch (commit(folder, files, failure, nullptr, false)) {
    case Commit::Failed: return false;
    case Commit::InPlace: return true;
    case Commit::Durable: break;
  }
  return finishCommit(folder, files, failure);
}

Recovery recoverFolder(const fs::path& folder) {
  Recovery r;
  const std::vector<std::string> names = recoveredNames(folder);
  auto failedAt = [&](const fs::path& file, int code) {
    if (!r.failure.code) r.failure = {file, code, std::strerror(code)};
  };
  // Before any record or journal is finished: a staged file that is no plain
  // file (a link, a pipe, a hard link) was never staged by a save, and would
  // lead the writes of the finish outside the folder. Its name is removed,
  // never what it points to; what cannot be removed (a folder) is kept aside.
  // A journal or a log that is no plain file is not the game's either.
  auto keepAside = [&](const std::string& name, const char* what) {
    const std::string keptAs = setAsideAt(AT_FDCWD, (folder / name).string());
    if (keptAs.empty()) return failedAt(folder / name, errno);
    r.setAside.push_back({name, keptAs, true, what});
  };
  for (const auto& n : names) {
    const std::string staged = n + ".new";
    const char* what = whatStands(folder / staged);
    if (!what) continue;
    if (::unlink((folder / staged).c_str()) == 0)
      r.discarded.push_back(staged);
    else
      keepAside(staged, what);
  }
  for (const char* name : {kJournal, kLog})
    if (const char* what = whatStands(folder / name)) keepAside(name, what);
  if (present(folder / kJournal))
    if (int c = rollForward(folder, &r)) failedAt(folder / kJournal, c);
  // A logged save whose files were not all in place: a torn record is no
  // save (the one before it was in its files before it was written).
  {
    fs::path failed;
    if (int c = settleLog(folder, &r, &failed)) failedAt(failed, c);
  }
  // What could not be finished keeps everything it may still need, for the
  // next start or save to finish.
  if (r.failure.code) {
    for (const auto& n : names) restoreBackup(folder, n);
    return r;
  }
  auto drop = [&](const std::string& name) {
    if (::unlink((folder / name).c_str()) == 0) r.discarded.push_back(name);
  };
  for (const auto& n : names) {
    drop(n + ".new");  // staged by a save that never reached its commit point
    drop(n + ".tmp");  // left by older versions of the game
  }
  drop(std::string(kJournal) + ".tmp");
  drop(std::string(kLog) + ".tmp");
  for (const auto& n : names) restoreBackup(folder, n);
  if (!r.discarded.empty()) syncFolder(folder);
  return r;
}

}  // namespace qh::save
