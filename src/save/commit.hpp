#pragma once
// How a save reaches the folder: all of its files or none of them, with the
// previous good copy of each kept as NAME.bak. docs/save-files.md describes the
// protocol step by step; every write of the store goes through commitFiles.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "save/folder_files.hpp"

namespace qh::save {

inline constexpr const char* kJournal = "save.journal";
// The commit log: one record of the last save, overwritten in place by the
// next, so making a save durable takes a single flush of data and none of the
// file system's own bookkeeping. Made once at full size.
inline constexpr const char* kLog = "save.log";
inline constexpr size_t kLogSize = 128 * 1024;

// A file's whole content, made once and shared, never changed: the game's
// thread and the writer's read the same bytes.
using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
inline Bytes share(std::vector<uint8_t> bytes) {
  return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

// One file of a save: its name in the folder and its whole new content.
struct Staged {
  std::string name;
  Bytes bytes;
};

// Newer files take the place of same-named ones already waiting; others join them.
inline void mergeStaged(std::vector<Staged>& into, std::vector<Staged> newer) {
  for (Staged& f : newer) {
    auto same = std::find_if(into.begin(), into.end(), [&](const Staged& w) { return w.name == f.name; });
    if (same != into.end())
      same->bytes = std::move(f.bytes);
    else
      into.push_back(std::move(f));
  }
}

struct CommitFailure {
  std::filesystem::path file;
  int code = 0;  // errno of the step that failed
  std::string what;
};

// Writes the files as one save. True when the save is complete on disk; false
// with the failing step in `failure`, and then the folder still holds the last
// completed save (any staged files are removed again).
bool commitFiles(const std::filesystem::path& folder, const std::vector<Staged>& files,
                 CommitFailure* failure);

// The same in two halves, for a caller that can say "saved" before the files
// are in place. commitDurably reaches the commit point: a save that fits the
// log is one record in it, flushed; a larger one is staged beside its files
// under a journal.
enum class Commit {
  Failed,   // as commitFiles failing: the folder holds the last completed save
  Durable,  // the save survives a crash (a start rolls it forward); finishCommit owed
  InPlace,  // durable and in its files already (a large save of one file)
};
// Work a commit leaves for after it was told: the backups it replaced are
// only freed when their last handle closes, so that freeing waits here
// instead of holding up the commit point.
class Afterwards {
 public:
  Afterwards() = default;
  Afterwards(const Afterwards&) = delete;
  Afterwards& operator=(const Afterwards&) = delete;
  ~Afterwards() { release(); }
  void hold(int fd) { held_.push_back(fd); }
  void release();

 private:
  std::vector<int> held_;
};
Commit commitDurably(const std::filesystem::path& folder, const std::vector<Staged>& files,
                     CommitFailure* failure, Afterwards* afterwards = nullptr);
// Puts the files of a Durable save in place and clears its record or journal.
// Until it returns, NAME may still be the older copy: reads come from the
// bytes handed over, and nothing else may commit into the folder. False
// leaves the record or journal for the next commit or start to finish.
bool finishCommit(const std::filesystem::path& folder, const std::vector<Staged>& files,
                  CommitFailure* failure);

// What a start found and did in the folder.
struct Recovery {
  bool rolledForward = false;            // a save cut short after its commit point was finished
  std::vector<std::string> discarded;    // leftovers removed: staged files, temporary files
  // What stood in the place of the log, the journal or a staged file and was
  // no plain file (a link, a pipe, a folder): kept aside, to be told.
  std::vector<SetAside> setAside;
  // A save it could not finish (code 0 when none): its record, journal and
  // staged files are kept, and the folder may still read as the save before.
  CommitFailure failure;
};

// Finishes or undoes a save cut short by a crash, and clears leftovers. Run
// once at every start, before anything is read, by the one program that holds
// the folder.
Recovery recoverFolder(const std::filesystem::path& folder);

// The names of the eleven save files, in the order the reset writes them.
const std::vector<std::string>& saveFileNames();
// The album's files beside them ("album.txt", "album-000.png" to
// "album-199.png"): committed and recovered as the save files are.
bool isAlbumFileName(const std::string& name);
// How many album files one save may hold: the index and one picture.
inline constexpr size_t kAlbumFilesPerSave = 2;

// CRC-32 (the zlib polynomial), shared by the journal and the town codes.
uint32_t crc32(const uint8_t* data, size_t size);
inline uint32_t crc32(const std::vector<uint8_t>& bytes) { return crc32(bytes.data(), bytes.size()); }

}  // namespace qh::save
