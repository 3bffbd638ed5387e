#pragma once
// The game's save store: typed key-value files for scalar progress, and the
// town grid and unlock flags of the controller. Every save is serialized at
// once; a writer thread makes it durable (see saveByFrame).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "save/arrays.hpp"
#include "save/save_map.hpp"

namespace qh {

// What the player must be told about their save folder. A failed save stays
// until a later save succeeds; files set aside stay until the player has read
// the notice (dismissNotice).
struct SaveStatus {
  bool failing = false;         // the last change did not reach the folder
  int failCode = 0;             // errno of that failure (ENOSPC: the device is full)
  std::string failFile;         // the file it could not write
  struct SetAside {
    std::string name;           // "ints.ply"
    std::string keptAs;         // "ints.ply.damaged"
    bool restored = false;      // replaced by its backup
  };
  std::vector<SetAside> setAside;
  // Text key of the notice to show ("save.full", ...), empty when all is well.
  std::string noticeKey() const;
};

class PlayerData {
 public:
  PlayerData() = delete;

  // Where the eleven files live. Until it is set every read gives the
  // missing-file values and nothing is written.
  static void setSaveFolder(std::filesystem::path folder);
  static const std::filesystem::path& saveFolder();
  // Called once after each commit that reached the folder, and after a damaged
  // file was kept aside.
  static void setOnSaved(std::function<void()> onSaved);
  // Returns once every save made so far is durable on disk, or has failed and
  // is told in status(). A durable save's files may still be on their way
  // into place; the game's reads see them already.
  static void waitDurable();
  // The same, and every file in place: for whoever reads the folder itself.
  static void waitInFolder();
  // From here until detach(), the saves of a frame wait in memory (reads see
  // them) until endFrame() hands them to the writer's thread as one commit; the
  // game's thread never waits for the disk unless `durableEachFrame`, when
  // endFrame() returns once they are in the folder (scripts and tests, which
  // look at the folder between frames). Without it every save commits at once.
  static void saveByFrame(bool durableEachFrame);
  // The end of a frame: its saves go to the writer, and what the writer has
  // finished is told (onSaved, the notice).
  static void endFrame();

  // While one lives, each file is read once: later reads are served from that
  // read, and the game's own writes keep it current. The start-up asks for many
  // keys of the same few files; nothing else writes the folder meanwhile.
  class ReadOnce {
   public:
    ReadOnce();
    ~ReadOnce();
    ReadOnce(const ReadOnce&) = delete;
    ReadOnce& operator=(const ReadOnce&) = delete;
  };

  // Called whenever status() changes.
  static void setOnNotice(std::function<void()> onNotice);
  static const SaveStatus& status();
  // The player has read the notice of files set aside.
  static void dismissNotice();
  // Tries the saves that failed again at once; the next change does the same.
  static void retrySaves();

  // The controller's arrays for the grid and unlock operations. detach() also
  // ends saving by frame and waits until every save is in the folder.
  static void attach(const SaveArrays& arrays);
  static void detach();

  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key);
  static bool HasKeyInt(const std::string& key);
  static void SetBool(const std::string& key, bool value);
  static bool GetBool(const std::string& key);
  static bool HasKeyBool(const std::string& key);
  static void SetDouble(const std::string& key, double value);
  static double GetDouble(const std::string& key);
  static bool HasKeyDouble(const std::string& key);
  static void SetString(const std::string& key, const std::string& value);
  static std::optional<std::string> GetString(const std::string& key);
  static bool HasKeyString(const std::string& key);

  static int buscarInt(const std::string& key, const IntMap& datos);
  static bool buscarBool(const std::string& key, const BoolMap& datos);
  static double buscarDouble(const std::string& key, const DoubleMap& datos);
  static std::optional<std::string> buscarString(const std::string& key, const StringMap& datos);

  static void DeleteAll();

  // Files of the game's own beside the eleven (the album's): saved together,
  // all or none, in the same commit as the frame's other saves. `what` names
  // the save, so that a newer one of the same files replaces it.
  static void SaveFiles(const std::string& what, std::vector<std::pair<std::string, std::vector<uint8_t>>> files);
  // Such a file as last saved; nothing when missing or unreadable.
  static std::optional<std::vector<uint8_t>> ReadFile(const std::string& name);

  static void SaveCubes();
  static void GetCubes();
  static void SaveUnlocks();
  static void GetUnlocks();
};

}  // namespace qh
