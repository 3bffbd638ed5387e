// Sharing a town as a code, visiting a shared town, and photo mode.
//
// A visit plays the shared town with no save folder at all, so nothing the game
// does while visiting can reach the player's own files; "Back to my town" starts
// the scene again, which takes the player's folder back.
#include <optional>

#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"

using namespace qh;

namespace {

struct PendingVisit {
  towncode::Town town;
  std::filesystem::path home;
  bool sound = true;
  int language = -1;
};

std::optional<PendingVisit>& pendingVisit() {
  static std::optional<PendingVisit> v;
  return v;
}

void show(const Admin::GO& o, bool s) {
  if (o) o->setActive(s);
}

}  // namespace

towncode::Error Admin::startVisit(std::string_view text, const std::filesystem::path& home) {
  auto decoded = towncode::decode(text);
  if (!decoded.town) return decoded.error;
  // From one visit to the next, home stays the player's own folder.
  const std::filesystem::path own = pendingVisit() ? pendingVisit()->home : home;
  PendingVisit v{std::move(*decoded.town), own, true, -1};
  // A visit sounds and reads like the player's own game.
  PlayerData::setSaveFolder(own);
  if (PlayerData::HasKeyInt("game")) v.sound = PlayerData::GetBool("sound");
  if (PlayerData::HasKeyInt("Language")) v.language = PlayerData::GetInt("Language");
  PlayerData::setSaveFolder({});
  pendingVisit() = std::move(v);
  return towncode::Error::none;
}

bool Admin::visitPending() { return pendingVisit().has_value(); }

void Admin::endVisit() { pendingVisit().reset(); }

std::string& Admin::pendingNotice() {
  static std::string s;
  return s;
}
std::string& Admin::pendingNoticeDetail() {
  static std::string s;
  return s;
}

void Admin::takeVisitTown() {
  const PendingVisit& v = *pendingVisit();
  cubesByt.data = v.town.cubesByt.data;
  colors.data = v.town.colors.data;
  specials.data = v.town.specials.data;
  rotations.data = v.town.rotations.data;
}

void Admin::enterVisit() {
  const PendingVisit& v = *pendingVisit();
  visiting = true;
  if (v.language >= 0) language = v.language;
  sound = v.sound;
  engine().setListenerVolume(sound ? 1.0f : 0.0f);
}

void Admin::showVisitInterface() {
  // Only the way home shows; the camera still frames the town.
  showMainPanels(false);
  show(tutorial, false);
  show(PanelVisit, true);
}

void Admin::buttonBackHome() {
  if (!visiting) return;
  makeSoundClic();
  endVisit();
  engine().loadScene("Main");
}

void Admin::buttonShareTown() {
  makeSoundClic();
  sharedCode = towncode::encode(cubesByt, colors, specials, rotations);
  Sharing* s = engine().services().sharing;
  const bool handed = s && s->shareTown(sharedCode);
  showToast(handed ? "share.copied" : "share.failed", {});
}

void Admin::showToast(const std::string& key, const std::string& detail) {
  if (!textToast || !PanelToast) return;
  textToast->key = key;
  if (textToastDetail) textToastDetail->text = detail;
  PanelToast->setActive(true);
  const unsigned shown = ++toastCount_;
  startSequence([](Admin* a, unsigned n) -> Sequence {
    co_await wait(4.0);
    if (a->toastCount_ == n && a->PanelToast) a->PanelToast->setActive(false);
  }(this, shown));
}

bool Admin::tapSpentOutsideTown() {
  if (visiting) return true;
  if (!photoMode) return false;
  // The release that pressed a photo button reaches the town too, once the
  // button has hidden: it is not a tap outside them.
  if (engine().frameCount() != photoPressFrame_) leavePhoto();
  return true;
}

// ---- photo mode ----

void Admin::buttonPhoto() {
  if (photoMode || visiting) return;
  makeSoundClic();
  photoMode = true;
  photoPressFrame_ = engine().frameCount();
  closePalette();
  showMainPanels(false);
  show(PanelPhoto, true);
}

void Admin::leavePhoto() {
  if (!photoMode) return;
  photoMode = false;
  show(PanelPhoto, false);
  showMainPanels(true);
}

void Admin::buttonShutter() {
  if (!photoMode) return;
  Sharing* s = engine().services().sharing;
  if (!s) return;
  // The picture shows the town alone: the shutter and any notice hide for the
  // frame it is taken in.
  show(PanelPhoto, false);
  show(PanelToast, false);
  photoPressFrame_ = engine().frameCount();
  Handle<Admin> self(*this);
  s->takePhoto([self](std::string name) {
    if (!self) return;
    Admin& a = *self;
    if (a.photoMode) show(a.PanelPhoto, true);
    a.showToast(name.empty() ? "photo.failed" : "photo.saved", name);
  });
  makeSoundBuy();
}
