#include "app/game_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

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
    // The holder wrote its process number in the lock.
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    holder = holder.substr(0, holder.find_first_not_of("0123456789"));
    ::close(fd);
    if (error)
      *error = why == EWOULDBLOCK
                   ? "the town in " + folder.string() + " is open in another Quayholm" +
                         (holder.empty() ? std::string() : " (process " + holder + ")") +
                         "; close that one first"
                   : "cannot lock the save folder " + folder.string() + ": " + std::strerror(why);
    return false;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t w = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
}

}  // namespace qh::app
