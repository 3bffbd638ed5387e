#pragma once
// One game at a time on a save folder: two would each write their own town
// over the other's. The lock lives as long as the object.
#include <filesystem>
#include <string>

namespace qh::app {

class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // False with a message a player can act on when another game holds the
  // folder (or the lock cannot be taken). The save files are not touched.
  bool take(const std::filesystem::path& folder, std::string* error);

 private:
  int fd_ = -1;
};

}  // namespace qh::app
