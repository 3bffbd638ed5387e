#include "game/bindings.hpp"

#include <charconv>
#include <functional>
#include <map>

#include "engine/engine.hpp"
#include "game/admin.hpp"

namespace qh::game {

namespace {

// An operation of the controller or of one of its subsystems.
using Plain = std::function<void(Admin&)>;
using WithArg = std::function<void(Admin&, int)>;

const std::map<std::string, Plain>& plainOps() {
  static const std::map<std::string, Plain> m = {
      {"buttonSelect", [](Admin& a) { a.tools.buttonSelect(); }},
      {"buttonSaveNotice", [](Admin& a) { a.menus.buttonSaveNotice(); }},
      {"buttonDelete", [](Admin& a) { a.tools.buttonDelete(); }},
      {"buttonWall", [](Admin& a) { a.tools.buttonWall(); }},
      {"buttonWindow", [](Admin& a) { a.tools.buttonWindow(); }},
      {"buttonRoof", [](Admin& a) { a.tools.buttonRoof(); }},
      {"buttonOrnament", [](Admin& a) { a.tools.buttonOrnament(); }},
      {"buttonColor", [](Admin& a) { a.tools.buttonColor(); }},
      {"buttonSpecial", [](Admin& a) { a.tools.buttonSpecial(); }},
      {"chooseMatSp", [](Admin& a) { a.tools.chooseMatSp(); }},
      {"buttonShowGold", [](Admin& a) { a.economy.buttonShowGold(); }},
      {"buttonHideGold", [](Admin& a) { a.economy.buttonHideGold(); }},
      {"buttonShowDiamonds", [](Admin& a) { a.economy.buttonShowDiamonds(); }},
      {"buttonHideDiamonds", [](Admin& a) { a.economy.buttonHideDiamonds(); }},
      {"buttonUnlockCrw", [](Admin& a) { a.economy.buttonUnlockCrw(); }},
      {"buttonShowShop", [](Admin& a) { a.economy.buttonShowShop(); }},
      {"buttonHideShop", [](Admin& a) { a.economy.buttonHideShop(); }},
      {"buttonUnlockMat", [](Admin& a) { a.economy.buttonUnlockMat(); }},
      {"buttonNewItem", [](Admin& a) { a.economy.buttonNewItem(); }},
      {"buttonShopUnlocks", [](Admin& a) { a.economy.buttonShopUnlocks(); }},
      {"buttonShopBuildings", [](Admin& a) { a.economy.buttonShopBuildings(); }},
      {"buttonShopColors", [](Admin& a) { a.economy.buttonShopColors(); }},
      {"buttonShowMenu", [](Admin& a) { a.menus.buttonShowMenu(); }},
      {"buttonHideMenu", [](Admin& a) { a.menus.buttonHideMenu(); }},
      {"buttonShowLanguages", [](Admin& a) { a.menus.buttonShowLanguages(); }},
      {"buttonHideLanguage", [](Admin& a) { a.menus.buttonHideLanguage(); }},
      {"buttonShowCredits", [](Admin& a) { a.menus.buttonShowCredits(); }},
      {"buttonHideCredits", [](Admin& a) { a.menus.buttonHideCredits(); }},
      {"buttonSound", [](Admin& a) { a.menus.buttonSound(); }},
      {"buttonTollmar", [](Admin& a) { a.menus.buttonTollmar(); }},
      {"buttonRateNo", [](Admin& a) { a.menus.buttonRateNo(); }},
      {"buttonRateYes", [](Admin& a) { a.menus.buttonRateYes(); }},
      {"buttonRate", [](Admin& a) { a.menus.buttonRate(); }},
      {"buttonUndo", [](Admin& a) { a.town.buttonUndo(); }},
      {"buttonRedo", [](Admin& a) { a.town.buttonRedo(); }},
      {"buttonShareTown", [](Admin& a) { a.visit.buttonShareTown(); }},
      {"buttonExportModel", [](Admin& a) { a.visit.buttonExportModel(); }},
      {"buttonShowAlbum", [](Admin& a) { a.visit.buttonShowAlbum(); }},
      {"buttonHideAlbum", [](Admin& a) { a.visit.buttonHideAlbum(); }},
      {"albumDeleteYes", [](Admin& a) { a.visit.albumDeleteYes(); }},
      {"albumDeleteNo", [](Admin& a) { a.visit.albumDeleteNo(); }},
      {"buttonBackHome", [](Admin& a) { a.visit.buttonBackHome(); }},
      {"buttonPhoto", [](Admin& a) { a.visit.buttonPhoto(); }},
      {"buttonShutter", [](Admin& a) { a.visit.buttonShutter(); }},
      {"leavePhoto", [](Admin& a) { a.visit.leavePhoto(); }},
  };
  return m;
}

const std::map<std::string, WithArg>& argOps() {
  static const std::map<std::string, WithArg> m = {
      {"chooseMat", [](Admin& a, int n) { a.tools.chooseMat(n); }},
      {"albumOpen", [](Admin& a, int n) { a.visit.albumOpen(n); }},
      {"albumShare", [](Admin& a, int n) { a.visit.albumShare(n); }},
      {"albumDelete", [](Admin& a, int n) { a.visit.albumDelete(n); }},
      {"albumTurn", [](Admin& a, int n) { a.visit.albumTurn(n); }},
      {"buttonsWalls", [](Admin& a, int n) { a.tools.buttonsWalls(n); }},
      {"buttonsWindows", [](Admin& a, int n) { a.tools.buttonsWindows(n); }},
      {"buttonsRoofs", [](Admin& a, int n) { a.tools.buttonsRoofs(n); }},
      {"buttonsOrnaments", [](Admin& a, int n) { a.tools.buttonsOrnaments(n); }},
      {"buttonsColors", [](Admin& a, int n) { a.tools.buttonsColors(n); }},
      {"buttonsSpecials", [](Admin& a, int n) { a.tools.buttonsSpecials(n); }},
      {"buttonColectGold", [](Admin& a, int n) { a.economy.buttonColectGold(n); }},
      {"buttonColectDiamonds", [](Admin& a, int n) { a.economy.buttonColectDiamonds(n); }},
      {"buttonRateBad", [](Admin& a, int n) { a.menus.buttonRateBad(n); }},
      {"buttonRateGood", [](Admin& a, int n) { a.menus.buttonRateGood(n); }},
      {"saveLanguage", [](Admin& a, int n) { a.menus.saveLanguage(n); }},
  };
  return m;
}

}  // namespace

std::function<void()> operationFor(const std::string& binding) {
  const auto colon = binding.find(':');
  if (colon == std::string::npos) {
    auto it = plainOps().find(binding);
    if (it == plainOps().end()) return {};
    Plain op = it->second;
    return [op] {
      if (Admin::admin) op(*Admin::admin);
    };
  }
  auto it = argOps().find(binding.substr(0, colon));
  if (it == argOps().end()) return {};
  int n = 0;
  const char* first = binding.data() + colon + 1;
  const char* last = binding.data() + binding.size();
  auto [ptr, ec] = std::from_chars(first, last, n);
  if (ec != std::errc() || ptr != last || first == last) return {};
  WithArg op = it->second;
  return [op, n] {
    if (Admin::admin) op(*Admin::admin, n);
  };
}

bool pressShown(Engine& engine, std::string_view binding) {
  UIButton* b = engine.shownButton(binding);
  if (!b || !b->interactable || !b->onClick) return false;
  b->onClick();
  return true;
}

}  // namespace qh::game
