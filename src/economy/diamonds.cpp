// Crowns, levels and the diamond trade: a town of more than 40 crowns is traded
// away for diamonds, and diamonds buy room for 40 more crowns a level.
#include <algorithm>
#include <climits>
#include <string>

#include "album/album.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "world/figures.hpp"
#include "save/player_data.hpp"

using namespace qh;

namespace {

void setText(const Admin::Text& t, int64_t v) {
  if (t) t->text = std::to_string(v);
}

void show(const Admin::GO& o, bool s) {
  if (o) o->setActive(s);
}

constexpr int kLastLevel = 29;
const Color kShortOfDiamonds(0.9f, 0.5f, 0.2f, 1.0f);

}  // namespace

void Admin::buttonShowDiamonds() {
  show(pointerDiamonds, false);
  if (crowns > 40) {
    show(diamondsReady, true);
    show(diamondsNotReady, false);
    setText(colectDiamondsText, crowns - 40);
    setText(colectDiamonds2Text, static_cast<int64_t>(crowns) * 2 - 80);
    show(diamondsCollect, true);
  } else {
    show(diamondsReady, false);
    show(diamondsNotReady, true);
    if (dimondsCrownsText)
      dimondsCrownsText->text = std::to_string(crowns) + "/" + std::to_string(maxCrowns);
  }
  showPanel(PanelDiamonds);
}

void Admin::buttonHideDiamonds() { hidePanel(PanelDiamonds); }

// The town goes for diamonds. Everything the next start needs is saved now; the
// old town stays on screen under the fireworks until the scene starts again.
void Admin::buttonColectDiamonds(int n) {
  if (colecting || tradePictureAsked_) return;
  // The album keeps a picture of the town as it stands, before the fireworks.
  tradePictureAsked_ = true;
  Sharing* s = engine().services().sharing;
  if (!s || visit.visiting) return tradeTown(n, {});
  Handle<Admin> self(*this);
  s->takeTownPicture(qh::album::kPictureSize, [self, n](std::vector<uint8_t> png) {
    if (self) self->tradeTown(n, std::move(png));
  });
}

void Admin::tradeTown(int n, std::vector<uint8_t> picture) {
  if (colecting) return;
  ambience.makeSoundClic();
  colecting = true;
  show(Fireworks, true);
  if (townTraded) townTraded();
  const int brought = static_cast<int>(
      std::clamp<int64_t>(static_cast<int64_t>(n) * (static_cast<int64_t>(crowns) - 40), 0, INT32_MAX));
  diamonds = sumInt(diamonds, static_cast<int64_t>(n) * (static_cast<int64_t>(crowns) - 40));
  keepInAlbum(brought, picture);
  // The diamonds are saved before the town is cleared: a game killed in between
  // keeps both rather than losing both.
  PlayerData::SetInt("diamonds", diamonds);
  cubesByt = ByteGrid3(GX, GY, GZ);
  colors = ByteGrid3(GX, GY, GZ);
  specials = ByteGrid3(GX, GY, GZ);
  rotations = ByteGrid3(GX, GY, GZ);
  PlayerData::SaveCubes();
  PlayerData::SetInt("taxes", 20000);
  timeTaxes = static_cast<double>(engine().clock().unixTime());
  PlayerData::SetDouble("timeTaxes", timeTaxes);
  PlayerData::SetInt("goldTotal", 40000);
  ambience.playOneShot(audioGems, 15.0f);
  startSequence(disableObject(PanelDiamonds, 0.2));
  startSequence(end());
}

Sequence Admin::end() {
  co_await wait(2.5);
  ambience.playOneShot(audioFirework, 2.0f);
  co_await wait(2.0);
  ambience.playOneShot(audioFirework, 2.4f);
  co_await wait(0.8);
  ambience.playOneShot(audioFirework, 3.0f);
  co_await wait(1.2);
  ambience.playOneShot(audioFirework, 2.4f);
  co_await wait(2.0);
  show(PanelLoad, true);
  engine().requestLoadScene("Main");
}

void Admin::buttonUnlockCrw() {
  ambience.makeSoundClic();
  resetNewItem();
  resetLevel();
  if (diamonds < costLevel) {
    if (diamondsShopText) diamondsShopText->color = kShortOfDiamonds;
    return;
  }
  diamonds -= costLevel;
  maxCrowns = sumInt(maxCrowns, 40);
  level = sumInt(level, 1);
  setText(diamondsShopText, diamonds);
  setText(textDiamonds, diamonds);
  setText(crownsShopText, maxCrowns);
  maxTaxes = taxCap();
  if (level >= kLastLevel) show(buttonBuyCrowns, false);
  resetLevel();
  calculateCrowns(0);
  // The level before its price: a game killed in between never loses the diamonds
  // without the level.
  PlayerData::SetInt("maxCrowns", maxCrowns);
  PlayerData::SetInt("level", level);
  PlayerData::SetInt("diamonds", diamonds);
  ambience.makeSoundGems();
  ambience.playOneShot(audioCrowns, 1.5f);
}

void Admin::resetLevel() {
  costLevel = sumInt(static_cast<int64_t>(level) * 40, 40);
  setText(costLevelUpText, costLevel);
  if (level >= kLastLevel) show(buttonBuyCrowns, false);
  showLevelGain();
}

void Admin::showLevelGain() {
  setText(levelShopText, level);
  setText(crownsShopText, maxCrowns);
  if (crownsNextText)
    crownsNextText->text = level >= kLastLevel ? std::string() : "→ " + std::to_string(sumInt(maxCrowns, 40));
}

void Admin::AddDiamonds(int n) {
  diamonds = sumInt(diamonds, n);
  PlayerData::SetInt("diamonds", diamonds);
  setText(textDiamonds, diamonds);
}
