// The shop: level-ups and random unlocks on the first tab, the won and locked
// items on the other two; a locked palette item opens it.
#include <array>
#include <cassert>
#include <string>

#include "engine/engine.hpp"
#include "economy/economy.hpp"
#include "save/player_data.hpp"

using namespace qh;

namespace {

// One kind of lockable item: its flags, palette images, shop images and sprites.
// Item i of the family is flag i + offset and lock code letter + (i + offset);
// items before `first` are never locked.
struct Family {
  char letter;
  size_t first;
  int offset;
  BoolArray& flags;
  const std::vector<Economy::Image>& images;
  std::vector<Economy::Image>& shop;
  const std::vector<SpriteRef>& sprites;
};

// In the order the locked list is built. The railing is the last entry of the
// roof palette, behind the three roofs that are never locked.
std::array<Family, 7> families(Economy& a) {
  using world::Palette;
  const world::EconomyReach& r = a.reach();
  auto f = [&](char letter, size_t first, int offset, BoolArray& flags, Palette p,
               std::vector<Economy::Image>& shop) {
    return Family{letter, first, offset, flags, r.paletteImages(p), shop, r.paletteSprites(p)};
  };
  return {{f('U', 0, 50, a.unlocks, Palette::walls, a.imageWallsShop),
           f('U', 1, 56, a.unlocks, Palette::windows, a.imageWindowsShop),
           f('U', 3, 46, a.unlocks, Palette::roofs, a.imageRoofsShop),
           f('U', 1, 1, a.unlocks, Palette::ornaments, a.imageOrnamentsShop),
           f('S', 1, 0, a.unlocksSpecials, Palette::specials1, a.imageSpecials1Shop),
           f('S', 0, 20, a.unlocksSpecials, Palette::specials2, a.imageSpecials2Shop),
           f('C', 1, 0, a.unlocksColors, Palette::colors, a.imageColorsShop)}};
}

template <class V>
auto entry(const V& v, size_t i) -> typename V::value_type {
  return i < v.size() ? v[i] : typename V::value_type{};
}

bool flagSet(const BoolArray& flags, int idx) {
  return idx >= 0 && static_cast<size_t>(idx) < flags.size() && flags[static_cast<size_t>(idx)];
}

void setSprite(const Economy::Image& img, const SpriteRef& s) {
  if (img) img->sprite = s;
}

void show(const Economy::GO& o, bool s) {
  if (o) o->setActive(s);
}

const Color kShortOfDiamonds(0.9f, 0.5f, 0.2f, 1.0f);
constexpr int kUnlockPrice = 40;

// A won item shows itself in its palette and in the shop. A colour's palette
// entry wears the roof variant while the palette shows roof colours.
void showWon(const Economy& a, const Family& f, size_t i) {
  const world::EconomyReach& r = a.reach();
  const bool roofColour = &f.images == &r.paletteImages(world::Palette::colors) && r.colorRoof();
  setSprite(f.images[i], entry(roofColour ? r.roofColourSprites() : f.sprites, i));
  setSprite(entry(f.shop, i), entry(f.sprites, i));
}

void walkUnlocks(Economy& a, bool listLocked) {
  for (const Family& f : families(a))
    for (size_t i = f.first; i < f.images.size(); ++i) {
      const int idx = static_cast<int>(i) + f.offset;
      if (flagSet(f.flags, idx))
        showWon(a, f, i);
      else if (listLocked)
        a.locks.push_back(std::string(1, f.letter) + std::to_string(idx));
    }
}

}  // namespace

void Economy::listLocks() {
  locks.clear();
  walkUnlocks(*this, true);
}

void Economy::calculateSpritesUnlocks() { walkUnlocks(*this, false); }

// Opens the shop where the player left it.
void Economy::buttonShowShop() {
  resetNewItem();
  resetLevel();
  if (diamondsShopText) diamondsShopText->text = std::to_string(diamonds);
  reach().showPanel(PanelShop);
}

// A locked item picked in a palette: the shop opens on the unlocks.
void Economy::showShop() {
  buttonShowShop();
  switchShopTab(shopRewards, PartShopRewards);
}

void Economy::buttonHideShop() { reach().hidePanel(PanelShop); }

void Economy::switchShopTab(const Image& tab, const GO& part) {
  setSprite(shopAux, buttonShopOff);
  setSprite(tab, buttonShopOn);
  shopAux = tab;
  show(PartShopAux, false);
  show(part, true);
  PartShopAux = part;
}

void Economy::buttonShopUnlocks() {
  reach().makeSoundClic();
  resetNewItem();
  resetLevel();
  switchShopTab(shopRewards, PartShopRewards);
}

void Economy::buttonShopBuildings() {
  reach().makeSoundClic();
  switchShopTab(shopBuildings, PartShopBuildings);
}

void Economy::buttonShopColors() {
  reach().makeSoundClic();
  switchShopTab(shopColors, PartShopColors);
}

// One locked item, drawn at random, for 40 diamonds; the chest opens on it.
void Economy::buttonUnlockMat() {
  reach().makeSoundClic();
  resetNewItem();
  if (diamonds < kUnlockPrice) {
    if (diamondsShopText) diamondsShopText->color = kShortOfDiamonds;
    return;
  }
  if (locks.empty()) return;
  diamonds -= kUnlockPrice;
  const int pick = engine().random().range(0, static_cast<int>(locks.size()));
  const std::string code = locks[static_cast<size_t>(pick)];
  locks.erase(locks.begin() + pick);

  const char letter = code[0];
  const int b = std::stoi(code.substr(1));
  [[maybe_unused]] bool found = false;
  for (const Family& f : families(*this)) {
    const int i = b - f.offset;
    if (f.letter != letter || i < static_cast<int>(f.first) ||
        static_cast<size_t>(i) >= f.images.size() || static_cast<size_t>(b) >= f.flags.size())
      continue;
    const size_t k = static_cast<size_t>(i);
    f.flags[static_cast<size_t>(b)] = 1;
    showWon(*this, f, k);
    setSprite(newItemShopImg, entry(f.sprites, k));
    found = true;
    break;
  }
  // listLocks lists only items of the palettes, so the code names one of them.
  assert(found && "a lock names no palette item");

  reach().openObject(newItemShop, 0.1);
  show(chestShop, false);
  if (diamondsShopText) diamondsShopText->text = std::to_string(diamonds);
  if (textDiamonds) textDiamonds->text = std::to_string(diamonds);
  if (locks.empty()) {
    show(buttonBuyMat, false);
    show(allCollected, true);
  }
  PlayerData::SaveUnlocks();
  PlayerData::SetInt("diamonds", diamonds);
  reach().makeSoundGems();
  reach().playOneShot(audioChest, 1.5f);
}

void Economy::buttonNewItem() {
  reach().makeSoundClic();
  show(chestShop, true);
  host_->startSequence(reach().disableObject(newItemShop, 0.1));
}

void Economy::resetNewItem() {
  if (locks.empty()) {
    show(buttonBuyMat, false);
    show(allCollected, true);
  }
  if (diamondsShopText) diamondsShopText->color = Color(1, 1, 1, 1);
  show(chestShop, true);
  if (newItemShop) {
    newItemShop->setLocalScale(vec3(0.0f));
    newItemShop->setActive(false);
  }
}
