#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "save/town_code.hpp"
#include "world/visit_reach.hpp"
#include "world/subsystem.hpp"

// Sharing the town as a code, visiting a shared town, photo mode, the short
// notice at the top (the toast), and the album of traded towns. The controller
// holds it and wires it to its host component (engine, sequences, lifetime) and
// to what it reaches of the rest of the game.
//
// Invariants:
//   - `visiting` turns true only in enterVisit, at a start with a visit pending,
//     and only a new start turns it back; while it is true the save store has
//     no folder, so nothing a visit does reaches the player's files.
//   - `visiting` and `photoMode` are never both true: a visit takes no photos.
//   - Only the newest toast's timer hides the toast; an older one finds
//     `toastCount_` moved on and leaves it.
//   - wire() comes before any other call; the statics need no wiring, since
//     app/ and the tests call them before there is a scene.
class Visit : public qh::world::Subsystem<qh::world::VisitReach> {
 public:
  using GO = qh::Handle<qh::GameObject>;
  using Image = qh::Handle<qh::UIImage>;
  using Text = qh::Handle<qh::UIText>;

  // ---- sharing, visiting a shared town, photo mode ----
  // Decodes a town code (or a link holding one) for the next start of the scene
  // to show instead of the player's town (whose folder is `home`); the save
  // folder stays unset until endVisit. Nothing changes when the code is refused.
  static qh::towncode::Error startVisit(std::string_view text, const std::filesystem::path& home);
  static bool visitPending();
  static void endVisit();
  // A notice for the next start to show, with its detail (a refused visit code).
  static std::string& pendingNotice();
  static std::string& pendingNoticeDetail();
  bool visiting = false;
  std::string sharedCode;  // the last town code handed on
  bool photoMode = false;
  GO PanelVisit, PanelPhoto, PanelToast;
  Text textToast, textToastDetail;
  void buttonShareTown();
  void buttonBackHome();
  void buttonPhoto();
  void buttonShutter();
  // The town as a 3D model file: to the pictures folder, or the browser's share sheet.
  void buttonExportModel();

  // ---- the start-up's visit ----
  // The player's language and sound come along into the visit.
  void enterVisit();
  // The shared town into the grid, before the town is built from it.
  void takeVisitTown();
  void showVisitInterface();

  // ---- the album of traded towns ----
  // Opens album entry `n` (oldest first, from 0) as a visit; false when there is none.
  bool openAlbumEntry(int n);
  GO PanelAlbum, PanelAlbumDelete;
  Text textAlbumEmpty, textAlbumPage;
  struct AlbumSlot {
    GO root;
    Image picture;
    Text caption;
  };
  std::vector<AlbumSlot> albumSlots;
  int albumPage = 0;       // shown page, newest first
  int albumDeleting = -1;  // the entry a delete asks about
  void buttonShowAlbum();
  void buttonHideAlbum();
  void albumOpen(int slot);
  void albumShare(int slot);
  void albumDelete(int slot);
  void albumDeleteYes();
  void albumDeleteNo();
  void albumTurn(int step);
  void refreshAlbum();
  // Any tap on the town outside the photo buttons.
  void leavePhoto();
  // A short notice at the top for a few seconds: a text key, and a literal under it.
  void showToast(const std::string& key, const std::string& detail);
  // True when a tap on the town is not for building: a visit is only looked at,
  // and in photo mode a tap leaves photo mode.
  bool tapSpentOutsideTown();

 private:
  // The rig over the middle of the shared town, zoomed out to show all of it.
  void frameVisitTown();
  unsigned toastCount_ = 0;
  uint64_t photoPressFrame_ = ~uint64_t{0};
};
