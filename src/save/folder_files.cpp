#include "save/folder_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "save/commit.hpp"

namespace qh::save {

namespace fs = std::filesystem;

namespace {

// What stands there when it is not a plain file with one name, with the errno
// a caller passes on for it; null for a plain file.
const char* notAFile(const struct stat& st, int* code) {
  *code = ENXIO;
  if (S_ISLNK(st.st_mode)) return *code = ELOOP, "a symbolic link";
  if (S_ISDIR(st.st_mode)) return *code = EISDIR, "a folder";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (!S_ISREG(st.st_mode)) return "no plain file";
  // Another name may lie outside the folder: what the game writes in place
  // (the log, the lock) would reach it.
  if (st.st_nlink != 1) return *code = EMLINK, "a file with other names (a hard link)";
  return nullptr;
}

}  // namespace

Opened openExisting(int dir, const char* name, int access) {
  Opened o;
  struct stat st;
  // Not blocking: a named pipe opens at once (or refuses), and is turned away below.
  const int fd = ::openat(dir, name, access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    o.code = errno;
    // A link refuses with ELOOP, a pipe without a reader with ENXIO, a folder
    // opened to write with EISDIR: what stands there says which.
    if (o.code != ENOENT && ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
      if (const char* what = notAFile(st, &o.code)) o.what = what;
    return o;
  }
  if (::fstat(fd, &st) != 0) {
    o.code = errno;
  } else if (const char* what = notAFile(st, &o.code)) {
    o.what = what;
  } else {
    // Reads and writes of a plain file wait for the disk as they should.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
      o.fd = fd;
      o.code = 0;
      return o;
    }
    o.code = errno;
  }
  ::close(fd);
  return o;
}

int createFresh(int dir, const char* name) {
  const int unlinked = ::unlinkat(dir, name, 0) == 0 ? 0 : errno;
  const int fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
  // What could not be unlinked (a folder, a read-only folder) says why the name is taken.
  if (fd < 0 && errno == EEXIST && unlinked && unlinked != ENOENT) errno = unlinked;
  return fd;
}

Opened readWhole(const fs::path& file, std::vector<uint8_t>* bytes) {
  bytes->clear();
  Opened o = openExisting(file, O_RDONLY);
  if (o.fd < 0) return o;
  struct stat st;
  if (::fstat(o.fd, &st) == 0 && st.st_size > 0) bytes->reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(o.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      o.code = errno;
      break;
    }
    if (n == 0) break;
    bytes->insert(bytes->end(), chunk, chunk + n);
  }
  ::close(o.fd);
  o.fd = -1;
  return o;
}

bool isPlainFile(int dir, const char* name) {
  struct stat st;
  int code;
  return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !notAFile(st, &code);
}

const char* whatStands(int dir, const char* name) {
  struct stat st;
  int code;
  return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? notAFile(st, &code) : nullptr;
}

std::string damagedNameAt(int dir, const std::string& name) {
  struct stat st;
  for (int i = 0;; ++i) {
    std::string to = name + ".damaged";
    if (i > 0) to += "." + std::to_string(i);
    if (::fstatat(dir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || i >= 100000) return to;
  }
}

fs::path damagedName(const fs::path& file) { return damagedNameAt(AT_FDCWD, file.string()); }

std::string setAsideAt(int dir, const std::string& name) {
  const std::string to = damagedNameAt(dir, name);
  return ::renameat(dir, name.c_str(), dir, to.c_str()) == 0 ? to : std::string();
}

std::string toldLine(const SetAside& s) {
  const auto& saves = saveFileNames();
  const bool saveFile = std::find(saves.begin(), saves.end(), s.name) != saves.end();
  std::string line = s.name;
  line += s.why.empty() ? " was damaged" : " is " + s.why + (saveFile ? ", not a save file," : ", not a file the game made,");
  line += " and is kept as " + s.keptAs.filename().string() + "; ";
  line += !saveFile ? "the game makes its own in its place" : s.restored ? "its backup copy took its place" : "it reads as missing";
  return line;
}

}  // namespace qh::save
