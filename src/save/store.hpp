#pragma once
// The save folder's eleven files: reads that survive damaged files, saves that
// reach the folder whole (save/commit.hpp). PlayerData and the save inspector
// both go through here.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <map>
#include <string_view>
#include <variant>
#include <vector>

#include "save/arrays.hpp"
#include "save/codec.hpp"
#include "save/commit.hpp"
#include "save/save_map.hpp"

namespace qh::save {

inline constexpr const char* kInts = "ints.ply";
inline constexpr const char* kBools = "bools.ply";
inline constexpr const char* kDoubles = "doubles.ply";
inline constexpr const char* kStrings = "strings.ply";
inline constexpr const char* kCubesByt = "cubesByt.ply";
inline constexpr const char* kColors = "colors.ply";
inline constexpr const char* kSpecials = "specials.ply";
inline constexpr const char* kRotations = "rotations.ply";
inline constexpr const char* kUnlocks = "unlocks.ply";
inline constexpr const char* kUnlocksCl = "unlocksCl.ply";
inline constexpr const char* kUnlocksSp = "unlocksSp.ply";

enum class FileState {
  Missing,
  Ok,
  Damaged,     // exists but holds no graph of the expected kind
  Unreadable,  // exists but could not be read (permissions, I/O)
};

template <class T>
struct Loaded {
  FileState state = FileState::Missing;  // of the file as it was found
  std::optional<T> value;
  bool keptAside = false;  // a damaged file was renamed out of the way
  bool restored = false;   // and its backup put in its place; value is the backup's
  const char* what = nullptr;  // what stood there when it was no plain file ("a symbolic link")
};

struct FileError {
  std::filesystem::path file;
  std::string what;
  int code = 0;        // errno, when the system gave one
  bool save = false;   // a save that did not reach the folder
};

// Saves made and not yet in the folder (the writer's, save/writer.hpp): a store
// that stages into one hands its saves over instead of committing them, and
// reads those files from what was handed over.
class Staging {
 public:
  virtual ~Staging() = default;
  // The newest content of a file not yet in the folder; null when the folder has it.
  virtual const Bytes* staged(const std::string& name) const = 0;
  virtual void stage(std::vector<Staged> files) = 0;
};

class Store {
 public:
  // With inspect set, damaged files stay where they are and nothing is written.
  explicit Store(std::filesystem::path folder, bool inspect = false);

  void setInt(const std::string& key, int32_t value);
  int32_t getInt(std::string_view key);
  bool hasKeyInt(std::string_view key);
  void setBool(const std::string& key, bool value);
  bool getBool(std::string_view key);
  bool hasKeyBool(std::string_view key);
  void setDouble(const std::string& key, double value);
  double getDouble(std::string_view key);
  bool hasKeyDouble(std::string_view key);
  void setString(const std::string& key, const std::string& value);
  std::optional<std::string> getString(std::string_view key);
  bool hasKeyString(std::string_view key);
  void deleteAll();

  // Null pointers in the arrays are skipped.
  void saveGrids(const SaveArrays& a);
  void loadGrids(const SaveArrays& a);
  void saveUnlocks(const SaveArrays& a);
  void loadUnlocks(const SaveArrays& a);

  // A file that is damaged, unreadable or no plain file (a link, a pipe, a
  // folder, a file with other names) is kept aside and replaced by its backup
  // when that one reads well.
  template <class T>
  Loaded<T> read(const char* name);
  // A file of the game's own beside the save files, as it was last saved:
  // the staged bytes while they are on their way, else the folder's plain
  // file. Null when there is none or it cannot be read (told in errors()).
  std::optional<std::vector<uint8_t>> readBytes(const char* name);
  // One save of one file; see commit() for several.
  bool write(const char* name, std::vector<uint8_t> bytes);
  // All of the files or none of them. Failures are in errors() with save set.
  bool commit(const std::vector<Staged>& files);
  // Renames a damaged file to NAME.damaged (or .damaged.1, .damaged.2, ...).
  bool keepAside(const char* name);

  std::filesystem::path path(const char* name) const { return folder_ / name; }
  const std::vector<FileError>& errors() const { return errors_; }
  const std::vector<SetAside>& setAside() const { return setAside_; }
  bool changed() const { return changed_; }
  // Whether a save failed to reach the folder, and whether one was tried.
  bool failedSave() const { return failedSave_; }
  bool triedSave() const { return triedSave_; }
  // One operation's marks start again: changed() and the save outcome.
  void resetChanged() { changed_ = triedSave_ = failedSave_ = false; }
  // Serves each file's later reads from its first one; this store's own
  // writes keep what it holds current. Only for a store that no one else
  // writes under while it lives.
  void keepReads() { keep_ = true; }
  // What it kept of a file is no longer what the folder holds (a save of it
  // was staged, then failed): the next read looks again.
  void forget(const std::string& name) { kept_.erase(name); }
  // Saves go to `staging` rather than to the folder; changed() then counts only
  // what the store did to the folder itself (a damaged file kept aside).
  void stageInto(Staging* staging) { staging_ = staging; }

 private:
  template <class M>
  void set(const char* name, std::string key, typename M::Value value);
  template <class M>
  std::optional<M> get(const char* name);
  template <class T>
  Loaded<T> readFile(const std::filesystem::path& p, bool record);
  template <class T>
  static Loaded<T> parse(const std::vector<uint8_t>& bytes);
  template <class T>
  Loaded<T> readChecked(const char* name, const T* shape);
  template <class T>
  Loaded<T> readUncached(const char* name, const T* shape);
  void loadGrid(const char* name, ByteGrid3* into);
  bool holds(const char* name, const std::vector<uint8_t>& bytes) const;  // the file has these bytes
  void loadBools(const char* name, BoolArray* into);
  void error(const std::filesystem::path& file, std::string what, int code = 0, bool save = false);
  // A save that did not happen: told with its file, and marked tried and failed.
  void failSave(const std::filesystem::path& file, std::string what, int code = 0);

  std::filesystem::path folder_;
  bool inspect_;
  bool changed_ = false;
  bool triedSave_ = false;
  bool failedSave_ = false;
  bool keep_ = false;
  Staging* staging_ = nullptr;
  std::map<std::string, std::variant<Loaded<IntMap>, Loaded<BoolMap>, Loaded<DoubleMap>, Loaded<StringMap>,
                                     Loaded<ByteGrid3>, Loaded<BoolArray>>>
      kept_;
  std::vector<FileError> errors_;
  std::vector<SetAside> setAside_;
};

}  // namespace qh::save
