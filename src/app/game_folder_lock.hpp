#pragma once
// One game at a time on a save folder: two would each write their own town
// over the other's. The lock lives as long as the object.
#include <filesystem>
#include <string>
#include <vector>

#include "save/folder_files.hpp"

namespace qh::app {

class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // False with a message a player can act on when another game holds the
  // folder (or the lock cannot be taken). The save files are not touched.
  // What stood at the lock's name and was no plain file of its own (a link,
  // a pipe, a hard link) is kept aside and listed in setAside().
  bool take(const std::filesystem::path& folder, std::string* error);
  const std::vector<save::SetAside>& setAside() const { return setAside_; }
  // One line on stderr for each of them, after `program: `.
  void tell(const char* program) const;

 private:
  int fd_ = -1;
  std::vector<save::SetAside> setAside_;
};

}  // namespace qh::app
