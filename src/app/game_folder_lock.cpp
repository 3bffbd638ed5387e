#include "app/game_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace qh::app {

namespace {

constexpr const char* kLockName = ".quayholm.lock";

// Whether `fd` is still the file at the lock's name: another program may have
// kept it aside between the open and the lock.
bool stillNamed(int dir, int fd) {
  struct stat named, held;
  return ::fstatat(dir, kLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &held) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

void FolderLock::tell(const char* program) const {
  for (const save::SetAside& a : setAside_) std::fprintf(stderr, "%s: %s\n", program, save::toldLine(a).c_str());
}

bool FolderLock::take(const std::filesystem::path& folder, std::string* error) {
  auto fail = [&](const std::string& what, int code) {
    if (error) *error = what + " " + folder.string() + ": " + std::strerror(code);
    return false;
  };
  // Every step goes through the folder's own descriptor: a folder swapped for
  // another (or for a link) meanwhile cannot send the process number elsewhere.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return fail("cannot use the save folder", errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closeDir{dir};

  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd;
    const save::Opened o = save::openExisting(dir, kLockName, O_RDWR);
    if (o.fd >= 0) {
      fd = o.fd;
    } else if (o.code == ENOENT) {
      // Made new, never over something planted meanwhile.
      fd = ::openat(dir, kLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) return fail("cannot use the save folder", errno);
    } else if (o.what) {
      // A link would take the process number to its target: kept aside by a
      // rename, which never touches what it points to.
      const std::string keptAs = save::setAsideAt(dir, kLockName);
      if (keptAs.empty()) return fail("cannot use the save folder", errno);
      setAside_.push_back({kLockName, folder / keptAs, true, o.what});
      continue;
    } else {
      return fail("cannot use the save folder", o.code);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int why = errno;
      // The holder wrote its process number in the lock.
      char buf[32] = {};
      const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
      std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
      holder = holder.substr(0, holder.find_first_not_of("0123456789"));
      ::close(fd);
      if (why != EWOULDBLOCK) return fail("cannot lock the save folder", why);
      if (error)
        *error = "the town in " + folder.string() + " is open in another Quayholm" +
                 (holder.empty() ? std::string() : " (process " + holder + ")") + "; close that one first";
      return false;
    }
    if (!stillNamed(dir, fd)) {
      ::close(fd);
      continue;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
      [[maybe_unused]] ssize_t w = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
  }
  return fail("cannot lock the save folder", EAGAIN);
}

}  // namespace qh::app
