// The album of traded towns: each trade keeps its town, and the album panel
// shows them newest first, to visit, share or delete.
#include <algorithm>
#include <ctime>

#include "album/album.hpp"
#include "engine/engine.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"
#include "ui/visit.hpp"

using namespace qh;

namespace {

constexpr int kPerPage = 6;

void show(const Visit::GO& o, bool s) {
  if (o) o->setActive(s);
}

// gmtime_r reads the time as UTC, so a trade made near midnight can show the day before or after
// the player's own date.
std::string dateOf(int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char s[16];
  std::strftime(s, sizeof s, "%Y-%m-%d", &tm);
  return s;
}

// The album entry shown in `slot` of `page`, newest first; -1 for none.
int entryAt(const album::Album& a, int page, int slot) {
  // With 8 entries, page 0 slot 0 gives index 7, the newest; page 1 slot 1 gives 0, the oldest;
  // page 1 slot 2 gives -1.
  const int fromNewest = page * kPerPage + slot;
  const int n = static_cast<int>(a.entries.size());
  return slot < 0 || slot >= kPerPage || fromNewest >= n ? -1 : n - 1 - fromNewest;
}

}  // namespace

// Takes an index into the album's entries, not a slot on the page; entryAt turns one into the
// other. False for an index out of range or when startVisit reports an error.
bool Visit::openAlbumEntry(int n) {
  const album::Album a = album::load();
  if (n < 0 || static_cast<size_t>(n) >= a.entries.size()) return false;
  return startVisit(a.entries[static_cast<size_t>(n)].code, PlayerData::saveFolder()) == towncode::Error::none;
}

void Visit::buttonShowAlbum() {
  // Going back to page 0 and filling the slots come before the slide-in, so the panel opens on the
  // newest towns.
  albumPage = 0;
  refreshAlbum();
  host_->startSequence(reach_->showSubPanel(PanelAlbum));
}

void Visit::buttonHideAlbum() {
  show(PanelAlbumDelete, false);
  reach_->hidePanel(PanelAlbum);
  // The pictures stay in memory only while the album shows.
  for (AlbumSlot& s : albumSlots)
    if (s.picture) s.picture->sprite = nullptr;
}

void Visit::refreshAlbum() {
  album::Album a = album::load();
  // Rounds up and keeps at least one page: 0 or 6 entries give 1 page, 7 give 2.
  const int pages = std::max(1, (static_cast<int>(a.entries.size()) + kPerPage - 1) / kPerPage);
  // This clamp lets albumTurn add its step unchecked, and it brings the page back when a deletion
  // empties the last one.
  albumPage = std::clamp(albumPage, 0, pages - 1);
  for (int i = 0; i < static_cast<int>(albumSlots.size()); ++i) {
    AlbumSlot& s = albumSlots[static_cast<size_t>(i)];
    const int at = entryAt(a, albumPage, i);
    show(s.root, at >= 0);
    if (at < 0) continue;
    const album::Entry& e = a.entries[static_cast<size_t>(at)];
    if (s.caption) s.caption->text = std::to_string(e.crowns) + "   " + dateOf(e.time);
    if (s.picture) {
      auto sprite = std::make_shared<Sprite>();
      sprite->name = album::pictureName(e.slot);
      sprite->texture = album::pictureTexture(album::picture(a, e));
      // A town without a picture shows the panel's own colour.
      s.picture->sprite = sprite->texture ? sprite : nullptr;
      s.picture->color = sprite->texture ? Color(1, 1, 1, 1) : Color(0.55f, 0.7f, 0.8f, 1);
    }
  }
  if (textAlbumEmpty) textAlbumEmpty->gameObject().setActive(a.entries.empty());
  if (textAlbumPage) textAlbumPage->text = std::to_string(albumPage + 1) + " / " + std::to_string(pages);
  if (!a.damaged.empty()) {
    std::string names;
    for (const std::string& d : a.damaged) names += (names.empty() ? "" : ", ") + d;
    showToast("album.damaged", names);
  }
}

void Visit::albumTurn(int step) {
  reach_->makeSoundClic();
  albumPage += step;
  refreshAlbum();
}

void Visit::albumOpen(int slot) {
  const album::Album a = album::load();
  const int at = entryAt(a, albumPage, slot);
  // During a visit no other town can be opened, and the tap makes no click.
  if (at < 0 || visiting) return;
  reach_->makeSoundClic();
  // The scene is loaded again only once startVisit has accepted the town's code; on failure the
  // album stays as it is.
  if (!openAlbumEntry(at)) return;
  engine().loadScene("Main");
}

void Visit::albumShare(int slot) {
  const album::Album a = album::load();
  const int at = entryAt(a, albumPage, slot);
  if (at < 0) return;
  reach_->makeSoundClic();
  sharedCode = a.entries[static_cast<size_t>(at)].code;
  Sharing* s = engine().services().sharing;
  // A platform without a sharing service counts as a failed share and gets the same toast.
  const bool handed = s && s->shareTown(sharedCode);
  showToast(handed ? "share.copied" : "share.failed", {});
}

void Visit::albumDelete(int slot) {
  const album::Album a = album::load();
  // Keeps the entry's index rather than its slot until the player answers. albumDeleteYes loads
  // the album afresh and removes that index, so entries must not be added or removed in between.
  albumDeleting = entryAt(a, albumPage, slot);
  if (albumDeleting < 0) return;
  reach_->makeSoundClic();
  reach_->openObject(PanelAlbumDelete, 0.2);
}

void Visit::albumDeleteYes() {
  if (albumDeleting >= 0) {
    album::Album a = album::load();
    album::remove(a, static_cast<size_t>(albumDeleting));
  }
  // With -1 set, a second tap on Yes while the panel shrinks removes nothing.
  albumDeleting = -1;
  reach_->makeSoundClic();
  host_->startSequence(reach_->disableObject(PanelAlbumDelete, 0.2));
  refreshAlbum();
}

void Visit::albumDeleteNo() {
  albumDeleting = -1;
  reach_->makeSoundClic();
  host_->startSequence(reach_->disableObject(PanelAlbumDelete, 0.2));
}
