// Sharing a town as a code, visiting a shared town, and photo mode.
//
// A visit plays the shared town with no save folder at all, so nothing the game
// does while visiting can reach the player's own files; "Back to my town" starts
// the scene again, which takes the player's folder back.
#include <algorithm>
#include <cassert>
#include <optional>

#include "engine/engine.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"
#include "ui/camera.hpp"
#include "ui/visit.hpp"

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

void show(const Visit::GO& o, bool s) {
  if (o) o->setActive(s);
}

}  // namespace

towncode::Error Visit::startVisit(std::string_view text, const std::filesystem::path& home) {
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

bool Visit::visitPending() { return pendingVisit().has_value(); }

void Visit::endVisit() { pendingVisit().reset(); }

std::string& Visit::pendingNotice() {
  static std::string s;
  return s;
}
std::string& Visit::pendingNoticeDetail() {
  static std::string s;
  return s;
}

void Visit::takeVisitTown() {
  assert(visiting && pendingVisit());
  const PendingVisit& v = *pendingVisit();
  TownGrid& g = reach_->townGrid();
  g.cubesByt.data = v.town.cubesByt.data;
  g.colors.data = v.town.colors.data;
  g.specials.data = v.town.specials.data;
  g.rotations.data = v.town.rotations.data;
}

void Visit::enterVisit() {
  assert(pendingVisit() && PlayerData::saveFolder().empty() && !photoMode);
  const PendingVisit& v = *pendingVisit();
  visiting = true;
  // A newcomer's first visit speaks the device's language, as a first start does.
  if (v.language >= 0) reach_->setLanguage(v.language);
  else reach_->getLanguage();
  reach_->setSound(v.sound);
  engine().setListenerVolume(v.sound ? 1.0f : 0.0f);
}

void Visit::showVisitInterface() {
  // Only the way home shows; the camera still frames the town.
  reach_->showMainPanels(false);
  show(reach_->tutorial(), false);
  show(PanelVisit, true);
  frameVisitTown();
}

void Visit::frameVisitTown() {
  constexpr int GX = TownGrid::GX, GY = TownGrid::GY, GZ = TownGrid::GZ;
  Camera* cam = engine().mainCamera();
  const GO rigObject = reach_->cameraRig();
  moveCamera* rigMover = rigObject ? rigObject->getComponent<moveCamera>() : nullptr;
  if (!rigMover || !cam) return;
  const TownGrid& g = reach_->townGrid();
  vec3 lo(GX, GY, GZ), hi(-1.0f);
  for (int x = 0; x < GX; ++x)
    for (int y = 0; y < GY; ++y)
      for (int z = 0; z < GZ; ++z)
        if (g.cubesByt(x, y, z) != 0) {
          lo = glm::min(lo, vec3(x, y, z));
          hi = glm::max(hi, vec3(x, y, z));
        }
  if (lo.x > hi.x) return;  // nothing to frame
  // Each cell reaches half a unit round its middle.
  lo -= vec3(0.5f);
  hi += vec3(0.5f);
  moveCamera& mover = *rigMover;
  GameObject& rig = mover.gameObject();
  const vec3 middle(std::clamp(0.5f * (lo.x + hi.x), mover.xMin, mover.xMax), 1.0f,
                    std::clamp(0.5f * (lo.z + hi.z), mover.zMin, mover.zMax));
  rig.setPosition(middle);
  const auto& screen = engine().screen();
  const float aspect = static_cast<float>(std::max(1, screen.width)) / static_cast<float>(std::max(1, screen.height));
  const GameObject& eye = cam->gameObject();
  // A little room round the town, for the screen's edges and the way home.
  constexpr float kRoom = 1.15f;
  const float town = kRoom * orthoSizeToShow(eye, middle, lo, hi, aspect);
  const float grid = orthoSizeToShow(eye, vec3(0.5f * (GX - 1), 1.0f, 0.5f * (GZ - 1)), vec3(-0.5f, 0.0f, -0.5f),
                                     vec3(GX - 0.5f, 0.0f, GZ - 0.5f), aspect);
  // Out as far as the whole town needs, never past the whole grid.
  mover.maxOrthoSize = std::max(mover.maxOrthoSize, std::min(town, grid));
  cam->orthographicSize = std::clamp(town, mover.minOrthoSize, mover.maxOrthoSize);
}

void Visit::buttonBackHome() {
  if (!visiting) return;
  reach_->makeSoundClic();
  endVisit();
  engine().loadScene("Main");
}

void Visit::buttonShareTown() {
  reach_->makeSoundClic();
  const TownGrid& g = reach_->townGrid();
  sharedCode = towncode::encode(g.cubesByt, g.colors, g.specials, g.rotations);
  Sharing* s = engine().services().sharing;
  const bool handed = s && s->shareTown(sharedCode);
  showToast(handed ? "share.copied" : "share.failed", {});
}

void Visit::showToast(const std::string& key, const std::string& detail) {
  if (!textToast || !PanelToast) return;
  textToast->key = key;
  if (textToastDetail) textToastDetail->text = detail;
  PanelToast->setActive(true);
  const unsigned shown = ++toastCount_;
  host_->startSequence([](Visit* a, unsigned n) -> Sequence {
    co_await wait(4.0);
    if (a->toastCount_ == n && a->PanelToast) a->PanelToast->setActive(false);
  }(this, shown));
}

bool Visit::tapSpentOutsideTown() {
  assert(!(visiting && photoMode));
  if (visiting) return true;
  if (!photoMode) return false;
  // The release that pressed a photo button reaches the town too, once the
  // button has hidden: it is not a tap outside them.
  if (engine().frameCount() != photoPressFrame_) leavePhoto();
  return true;
}

// ---- photo mode ----

void Visit::buttonPhoto() {
  if (photoMode || visiting) return;
  reach_->makeSoundClic();
  photoMode = true;
  photoPressFrame_ = engine().frameCount();
  reach_->closePalette();
  reach_->showMainPanels(false);
  show(PanelPhoto, true);
}

void Visit::leavePhoto() {
  if (!photoMode) return;
  photoMode = false;
  show(PanelPhoto, false);
  reach_->showMainPanels(true);
}

void Visit::buttonShutter() {
  if (!photoMode) return;
  Sharing* s = engine().services().sharing;
  if (!s) return;
  // The picture shows the town alone: the shutter and any notice hide for the
  // frame it is taken in.
  show(PanelPhoto, false);
  show(PanelToast, false);
  photoPressFrame_ = engine().frameCount();
  // The picture may come after the scene is gone: the host's handle tells.
  Handle<Component> host(*host_);
  s->takePhoto([host, this](std::string name) {
    if (!host) return;
    Visit& a = *this;
    if (a.photoMode) show(a.PanelPhoto, true);
    a.showToast(name.empty() ? "photo.failed" : "photo.saved", name);
  });
  reach_->makeSoundBuy();
}

// The menu's row: the town leaves the game as a file the player keeps.
void Visit::buttonExportModel() {
  reach_->makeSoundClic();
  std::string error;
  const std::vector<unsigned char> glb = reach_->townModel(&error);
  Sharing* s = engine().services().sharing;
  const std::string name = glb.empty() || !s ? std::string() : s->offerModel(glb);
  showToast(name.empty() ? "model.failed" : "model.saved", name);
}
