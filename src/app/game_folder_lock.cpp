#include "app/game_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qh::app {

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool FolderLock::take(const std::filesystem::path& folder, std::string* error) {
  const std::filesystem::path file = folder / ".quayholm.lock";
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot use the save folder " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    if (error)
      *error = why == EWOULDBLOCK
                   ? "the town in " + folder.string() + " is open in another Quayholm; close that one first"
                   : "cannot lock the save folder " + folder.string() + ": " + std::strerror(why);
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
}

}  // namespace qh::app
