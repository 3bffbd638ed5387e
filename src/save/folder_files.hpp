#pragma once
// Opening and making the files of a save folder. A folder is not always the
// game's own making (a town copied from another machine, a friend's archive, a
// synced drive), and an archive can carry links and named pipes: nothing in
// the folder is followed, written through or read before it shows itself a
// plain file with no other name, and every file the game makes there is made
// new, never opened over what stood at its name.
#include <fcntl.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qh::save {

// A file opened in the folder: fd, or -1 with `code` (errno; ENOENT when
// nothing stands there). `what` says what stands there when it is not a plain
// file with one name ("a symbolic link", "a named pipe", "a folder", ...),
// with an errno to match (ELOOP, ENXIO, EISDIR, EMLINK).
struct Opened {
  int fd = -1;
  int code = 0;
  const char* what = nullptr;
};

// An existing file opened for reading (O_RDONLY) or for writing in place
// (O_WRONLY, O_RDWR): never through a link, never waiting on a pipe, and only
// a regular file with a single link. `dir` is a folder's descriptor and `name`
// a name in it, or AT_FDCWD and a path.
Opened openExisting(int dir, const char* name, int access);
inline Opened openExisting(const std::filesystem::path& file, int access) {
  return openExisting(AT_FDCWD, file.c_str(), access);
}

// A file made new for writing: whatever stood at its name is unlinked first
// (a link itself, never its target), then the name is created exclusively, so
// a link or a file planted meanwhile fails the call instead of being written.
// The descriptor, or -1 with errno.
int createFresh(int dir, const char* name);
inline int createFresh(const std::filesystem::path& file) { return createFresh(AT_FDCWD, file.c_str()); }

// The whole content of a plain file of the folder, or the Opened that says why not.
Opened readWhole(const std::filesystem::path& file, std::vector<uint8_t>* bytes);

// Whether a plain file with one name stands there (what the game would read).
bool isPlainFile(int dir, const char* name);
// What stands there when it is something else ("a symbolic link", ...);
// null for a plain file and for nothing at all. Looked at, never opened.
const char* whatStands(int dir, const char* name);
inline const char* whatStands(const std::filesystem::path& file) { return whatStands(AT_FDCWD, file.c_str()); }
inline bool isPlainFile(const std::filesystem::path& file) { return isPlainFile(AT_FDCWD, file.c_str()); }

// Where a damaged file is kept: the first free NAME.damaged, NAME.damaged.1, ...
std::string damagedNameAt(int dir, const std::string& name);
std::filesystem::path damagedName(const std::filesystem::path& file);

// A file of the folder moved out of the way, so that nothing the player had
// is written over and nothing planted is used.
struct SetAside {
  std::string name;              // its name in the folder ("ints.ply", "save.log")
  std::filesystem::path keptAs;  // where it is now
  bool restored = false;         // a save file's backup took its place; otherwise it reads as missing
  std::string why;               // what stood there, when it was no plain file; empty: damaged
};

// Renames what stands at `name` to its damaged name: a rename never touches
// what a link points to. The new name, or empty with errno.
std::string setAsideAt(int dir, const std::string& name);

// The line that tells a player or a maintainer of one file set aside.
std::string toldLine(const SetAside& s);

}  // namespace qh::save
