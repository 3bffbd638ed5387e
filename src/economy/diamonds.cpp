// Crowns, levels and the diamond trade: a town of more than 40 crowns is traded
// away for diamonds, and diamonds buy room for 40 more crowns a level.
#include <algorithm>
#include <climits>
#include <string>

#include "album/album.hpp"
#include "engine/engine.hpp"
#include "economy/economy.hpp"
#include "world/figures.hpp"
#include "save/player_data.hpp"
#include "save/town_code.hpp"

using namespace qh;

namespace {

void setText(const Economy::Text& t, int64_t v) {
  if (t) t->text = std::to_string(v);
}

void show(const Economy::GO& o, bool s) {
  if (o) o->setActive(s);
}

constexpr int kLastLevel = 29;
const Color kShortOfDiamonds(0.9f, 0.5f, 0.2f, 1.0f);

}  // namespace

void Economy::buttonShowDiamonds() {
  reach().hideDiamondsPointer();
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
  reach().showPanel(PanelDiamonds);
}

void Economy::buttonHideDiamonds() { reach().hidePanel(PanelDiamonds); }

// The town goes for diamonds. Everything the next start needs is saved now; the
// old town stays on screen under the fireworks until the scene starts again.
void Economy::buttonColectDiamonds(int n) {
  if (colecting || tradePictureAsked_) return;
  // The album keeps a picture of the town as it stands, before the fireworks.
  tradePictureAsked_ = true;
  Sharing* s = engine().services().sharing;
  if (!s || reach().visiting()) return tradeTown(n, {});
  // The host's handle: the picture may come after the scene that asked is gone.
  Handle<Component> self(*host_);
  s->takeTownPicture(qh::album::kPictureSize, [self, this, n](std::vector<uint8_t> png) {
    if (self) tradeTown(n, std::move(png));
  });
}

void Economy::tradeTown(int n, std::vector<uint8_t> picture) {
  if (colecting) return;
  reach().makeSoundClic();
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
  reach().clearTown();
  PlayerData::SaveCubes();
  PlayerData::SetInt("taxes", 20000);
  timeTaxes = static_cast<double>(engine().clock().unixTime());
  PlayerData::SetDouble("timeTaxes", timeTaxes);
  PlayerData::SetInt("goldTotal", 40000);
  reach().playOneShot(audioGems, 15.0f);
  host_->startSequence(reach().disableObject(PanelDiamonds, 0.2));
  host_->startSequence(end());
}

Sequence Economy::end() {
  co_await wait(2.5);
  reach().playOneShot(audioFirework, 2.0f);
  co_await wait(2.0);
  reach().playOneShot(audioFirework, 2.4f);
  co_await wait(0.8);
  reach().playOneShot(audioFirework, 3.0f);
  co_await wait(1.2);
  reach().playOneShot(audioFirework, 2.4f);
  co_await wait(2.0);
  reach().showLoading();
  engine().requestLoadScene("Main");
}

void Economy::keepInAlbum(int diamondsBrought, const std::vector<uint8_t>& picture) {
  if (reach().visiting() || PlayerData::saveFolder().empty()) return;
  album::Album a = album::load();
  album::Entry e;
  const TownGrid& g = reach().townGrid();
  e.code = towncode::encode(g.cubesByt, g.colors, g.specials, g.rotations);
  e.crowns = crowns;
  e.diamonds = diamondsBrought;
  e.time = engine().clock().unixTime();
  album::add(a, std::move(e), picture);
}

void Economy::buttonUnlockCrw() {
  reach().makeSoundClic();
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
  reach().makeSoundGems();
  reach().playOneShot(audioCrowns, 1.5f);
}

void Economy::resetLevel() {
  costLevel = sumInt(static_cast<int64_t>(level) * 40, 40);
  setText(costLevelUpText, costLevel);
  if (level >= kLastLevel) show(buttonBuyCrowns, false);
  showLevelGain();
}

void Economy::showLevelGain() {
  setText(levelShopText, level);
  setText(crownsShopText, maxCrowns);
  if (crownsNextText)
    crownsNextText->text = level >= kLastLevel ? std::string() : "→ " + std::to_string(sumInt(maxCrowns, 40));
}

void Economy::AddDiamonds(int n) {
  diamonds = sumInt(diamonds, n);
  PlayerData::SetInt("diamonds", diamonds);
  setText(textDiamonds, diamonds);
}
