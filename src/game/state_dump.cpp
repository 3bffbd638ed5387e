#include "game/state_dump.hpp"

#include "album/album.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "world/piece_kinds.hpp"
#include "save/player_data.hpp"

namespace qh::game {

namespace {

void vec(Json& j, std::string_view key, vec3 v) {
  j.beginArray(key);
  j.item(static_cast<double>(v.x)).item(static_cast<double>(v.y)).item(static_cast<double>(v.z));
  j.endArray();
}

void flagIndices(Json& j, std::string_view key, const BoolArray& flags) {
  j.beginArray(key);
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) j.item(static_cast<int>(i));
  j.endArray();
}

}  // namespace

const char* kindName(const GameObject& o) {
  const world::PieceKind* k = world::pieceKindOf(o);
  return k ? k->name : "unknown";
}

static void colour(Json& j, std::string_view key, const Color& c) {
  j.beginArray(key);
  j.item(static_cast<double>(c.r)).item(static_cast<double>(c.g));
  j.item(static_cast<double>(c.b)).item(static_cast<double>(c.a));
  j.endArray();
}

// Every text a panel shows, by the label's name, as the player reads it, with
// plain digits.
static void dumpPanelLabels(Json& j, std::initializer_list<const Handle<GameObject>*> panels) {
  std::vector<const GameObject*> todo;
  for (const auto* p : panels)
    if (*p) todo.push_back(p->get());
  while (!todo.empty()) {
    const GameObject* o = todo.back();
    todo.pop_back();
    if (const auto* t = o->getComponent<UIText>()) j.value(o->name(), t->plain());
    const auto& ch = o->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) todo.push_back(*it);
  }
}

// Tax coins still flying off the gold figure: they rise from point1Colect, under
// which they live until they have faded.
static void dumpCoins(Json& j, const Admin& a) {
  j.beginArray("coins");
  if (a.economy.point1Colect)
    for (const GameObject* o : a.economy.point1Colect->children()) {
      const GameObject* label = o->find("textCoin");
      const UIText* t = label ? label->getComponent<UIText>() : nullptr;
      if (o->destroyRequested() || !t) continue;
      j.beginObject();
      j.value("text", t->text);
      j.value("opacity", static_cast<double>(t->color.a));
      vec(j, "position", o->position());
      j.endObject();
    }
  j.endArray();
}

// Smoke and debris still showing; each removes itself a few seconds after it appeared.
static void dumpEffects(Json& j, const Engine& engine) {
  j.beginArray("effects");
  for (const GameObject* o : engine.allObjects()) {
    if (o->destroyRequested() || !world::isEffect(*o)) continue;
    j.beginObject();
    j.value("model", o->name());
    vec(j, "position", o->position());
    j.endObject();
  }
  j.endArray();
}

namespace {

void writeEconomy(Json& j, const Engine& engine, const Admin& a) {
  j.beginObject("economy");
  j.value("goldTotal", a.economy.goldTotal);
  j.value("goldCost", a.economy.goldCost);
  j.value("gold", a.economy.availableGold());
  j.value("taxes", a.economy.taxes);
  j.value("maxTaxes", a.economy.maxTaxes);
  j.value("crowns", a.economy.crowns);
  j.value("maxCrowns", a.economy.maxCrowns);
  j.value("diamonds", a.economy.diamonds);
  j.value("level", a.economy.level);
  j.value("costLevel", a.economy.costLevel);
  j.value("timeTaxes", a.economy.timeTaxes);
  j.value("timeRate", a.menus.timeRate);
  j.value("game", a.hints.game);
  j.value("colecting", a.economy.colecting);
  j.endObject();
}

void writeTool(Json& j, const Engine& engine, const Admin& a) {
  j.beginObject("tool");
  j.value("type", static_cast<int>(a.tools.type));
  j.value("select", a.tools.select);
  j.value("selectedB", static_cast<int>(a.tools.selectedB));
  j.value("color", static_cast<int>(a.tools.color));
  j.value("special", static_cast<int>(a.tools.special));
  j.value("rotation", static_cast<int>(a.tools.rotation));
  j.value("choosingMat", a.tools.choosingMat);
  j.value("colorRoof", a.tools.colorRoof);
  j.value("ButtonWallValue", static_cast<int>(a.tools.ButtonWallValue));
  j.value("ButtonWindowValue", static_cast<int>(a.tools.ButtonWindowValue));
  j.value("ButtonRoofValue", static_cast<int>(a.tools.ButtonRoofValue));
  j.value("ButtonOrnamentValue", static_cast<int>(a.tools.ButtonOrnamentValue));
  j.value("ButtonSpecialValue", static_cast<int>(a.tools.ButtonSpecialValue));
  j.value("building", a.town.building);
  j.value("immobile", a.tools.immobile);
  j.endObject();
}

void writeSettings(Json& j, const Engine& engine, const Admin& a) {
  j.beginObject("settings");
  j.value("language", a.menus.language);
  j.value("sound", a.menus.sound);
  j.value("updateReady", engine.device().updateReady());
  j.value("renderScale", engine.sceneRatio);
  j.endObject();
}

void writeHistory(Json& j, const Engine& engine, const Admin& a) {
  j.beginObject("history");
  j.value("undo", static_cast<int>(a.town.history.undoCount()));
  j.value("redo", static_cast<int>(a.town.history.redoCount()));
  j.endObject();
}

void writeSharing(Json& j, const Engine& engine, const Admin& a) {
  j.beginObject("sharing");
  j.value("visiting", a.visit.visiting);
  j.value("photoMode", a.visit.photoMode);
  j.value("lastCode", a.visit.sharedCode);
  j.value("notice", a.visit.PanelToast && a.visit.PanelToast->activeSelf() && a.visit.textToast ? a.visit.textToast->key
                                                                               : std::string());
  j.endObject();
}

void writeLabels(Json& j, const Engine& engine, const Admin& a) {
  j.beginObject("labels");
  j.value("textGold", a.economy.textGold ? a.economy.textGold->text : std::string());
  j.value("textCrowns", a.economy.textCrowns ? a.economy.textCrowns->text : std::string());
  j.value("textDiamonds", a.economy.textDiamonds ? a.economy.textDiamonds->text : std::string());
  dumpPanelLabels(j, {&a.economy.PanelGold, &a.economy.PanelDiamonds, &a.economy.PanelShop});
  j.endObject();
}

void writeDiamondsShopTextColor(Json& j, const Engine& engine, const Admin& a) {
  colour(j, "diamondsShopTextColor", a.economy.diamondsShopText ? a.economy.diamondsShopText->color : Color());
}

void writeCoins(Json& j, const Engine& engine, const Admin& a) {
  dumpCoins(j, a);
}

void writeNotice(Json& j, const Engine& engine, const Admin& a) {
  // What the save banner tells the player, or null while every save succeeds.
  const SaveStatus& save = PlayerData::status();
  if (const std::string key = save.noticeKey(); key.empty()) {
    j.null("notice");
  } else {
    j.beginObject("notice");
    j.value("key", key);
    const GameObject* banner = engine.findObject("PanelSaveNotice");
    const UIText* label = banner ? banner->getComponentInChildren<UIText>() : nullptr;
    j.value("text", label ? label->displayed() : std::string());
    j.value("shown", banner && banner->activeSelf());
    j.value("failing", save.failing);
    j.value("file", save.failFile);
    j.beginArray("keptAside");
    for (const auto& f : save.setAside) {
      j.beginObject();
      j.value("file", f.name).value("keptAs", f.keptAs).value("restored", f.restored);
      j.endObject();
    }
    j.endArray();
    j.endObject();
  }
}

void writeCells(Json& j, const Engine& engine, const Admin& a) {
  j.beginArray("cells");
  for (int Y = 0; Y < Town::GY; ++Y)
    for (int Z = 0; Z < Town::GZ; ++Z)
      for (int X = 0; X < Town::GX; ++X) {
        const int c = a.town.cubesByt(X, Y, Z);
        if (c == cell::empty && !a.town.cubes(X, Y, Z)) continue;
        j.beginObject();
        j.value("X", X).value("Y", Y).value("Z", Z);
        j.value("code", c);
        j.value("color", static_cast<int>(a.town.colors(X, Y, Z)));
        j.value("special", static_cast<int>(a.town.specials(X, Y, Z)));
        j.value("rotation", static_cast<int>(a.town.rotations(X, Y, Z)));
        j.value("piece", static_cast<bool>(a.town.cubes(X, Y, Z)));
        j.endObject();
      }
  j.endArray();
}

void writePieces(Json& j, const Engine& engine, const Admin& a) {
  j.beginArray("pieces");
  for (int Y = 0; Y < Town::GY; ++Y)
    for (int Z = 0; Z < Town::GZ; ++Z)
      for (int X = 0; X < Town::GX; ++X) {
        GameObject* o = a.town.cubes(X, Y, Z).get();
        if (!o) continue;
        j.beginObject();
        j.value("kind", kindName(*o));
        j.value("X", X).value("Y", Y).value("Z", Z);
        if (const world::PieceKind* k = world::pieceKindOf(*o); k && k->dump) k->dump(j, *o);
        j.endObject();
      }
  j.endArray();
}

void writeEffects(Json& j, const Engine& engine, const Admin& a) {
  dumpEffects(j, engine);
}

void writeTops(Json& j, const Engine& engine, const Admin& a) {
  j.beginArray("tops");
  for (int X = 0; X < Town::GX; ++X)
    for (int Z = 0; Z < Town::GZ; ++Z)
      if (const int t = a.town.tops[static_cast<size_t>(X)][static_cast<size_t>(Z)]) {
        j.beginArray();
        j.item(X).item(Z).item(t);
        j.endArray();
      }
  j.endArray();
}

void writePanels(Json& j, const Engine& engine, const Admin& a) {
  j.beginObject("panels");
  const std::pair<const char*, const Admin::GO*> panels[] = {
      {"PanelLoad", &a.hints.PanelLoad},       {"PanelGame", &a.hints.PanelGame},
      {"PanelMat", &a.hints.PanelMat},         {"PanelResourses", &a.hints.PanelResourses},
      {"PanelGold", &a.economy.PanelGold},       {"PanelDiamonds", &a.economy.PanelDiamonds},
      {"PanelShop", &a.economy.PanelShop},       {"PanelMenu", &a.menus.PanelMenu},
      {"PanelLanguage", &a.menus.PanelLanguage}, {"PanelCredits", &a.menus.PanelCredits},
      {"panelRate", &a.menus.panelRate},       {"ratePart1", &a.menus.ratePart1},
      {"ratePart2", &a.menus.ratePart2},       {"tutorial", &a.hints.tutorial},
      {"ButtonSpecials", &a.tools.ButtonSpecials}, {"ButtonSpecialsMore", &a.tools.ButtonSpecialsMore},
      {"water1", &a.ambience.water1},             {"water2", &a.ambience.water2},
      {"taxesCollect", &a.economy.taxesCollect}, {"diamondsReady", &a.economy.diamondsReady},
      {"diamondsNotReady", &a.economy.diamondsNotReady}, {"diamondsCollect", &a.economy.diamondsCollect},
      {"Fireworks", &a.economy.Fireworks},       {"PartShopRewards", &a.economy.PartShopRewards},
      {"PartShopBuildings", &a.economy.PartShopBuildings}, {"PartShopColors", &a.economy.PartShopColors},
      {"buttonBuyMat", &a.economy.buttonBuyMat}, {"buttonBuyCrowns", &a.economy.buttonBuyCrowns},
      {"chestShop", &a.economy.chestShop},       {"newItemShop", &a.economy.newItemShop},
      {"PanelAlbum", &a.visit.PanelAlbum},     {"PanelAlbumDelete", &a.visit.PanelAlbumDelete}};
  for (auto [name, obj] : panels) j.value(name, isShown(*obj));
  j.beginArray("materials");
  for (const auto& m : a.tools.materials) j.item(isShown(m));
  j.endArray();
  j.endObject();
}

void writePointers(Json& j, const Engine& engine, const Admin& a) {
  j.beginObject("pointers");
  j.value("pointerGold", isShown(a.hints.pointerGold));
  j.value("pointerSelect", isShown(a.hints.pointerSelect));
  j.value("pointerDiamonds", isShown(a.hints.pointerDiamonds));
  j.endObject();
}

// The album of traded towns, oldest first, and what of it could not be read.
void writeAlbum(Json& j, const Engine& engine, const Admin& a) {
  album::Album al = album::load();
  j.beginArray("album");
  for (const album::Entry& e : al.entries) {
    j.beginObject();
    j.value("code", e.code).value("crowns", e.crowns).value("diamonds", e.diamonds);
    j.value("time", static_cast<double>(e.time));
    j.value("picture", !album::picture(al, e).empty());
    j.endObject();
  }
  j.endArray();
  j.beginArray("albumDamaged");
  for (const std::string& d : al.damaged) j.item(d);
  j.endArray();
}

void writeLocks(Json& j, const Engine& engine, const Admin& a) {
  j.beginArray("locks");
  for (const auto& l : a.economy.locks) j.item(l);
  j.endArray();
}

void writeUnlocks(Json& j, const Engine& engine, const Admin& a) {
  j.beginObject("unlocks");
  flagIndices(j, "unlocks", a.economy.unlocks);
  flagIndices(j, "unlocksColors", a.economy.unlocksColors);
  flagIndices(j, "unlocksSpecials", a.economy.unlocksSpecials);
  j.endObject();
}

void writeCamera(Json& j, const Engine& engine, const Admin& a) {
  j.beginObject("camera");
  if (const Camera* cam = engine.mainCamera()) {
    const GameObject* rig = cam->gameObject().parent();
    const GameObject& carrier = rig ? *rig : cam->gameObject();
    vec(j, "position", carrier.position());
    j.value("yaw", static_cast<double>(yawOf(carrier.rotation())));
    j.value("orthographicSize", static_cast<double>(cam->orthographicSize));
  }
  j.endObject();
}

void writeReminders(Json& j, const Engine& engine, const Admin& a) {
  // What the device will show the player while the game is closed.
  j.beginArray("reminders");
  if (const Notifications* n = engine.services().notifications)
    for (const Notification& r : n->pending()) {
      j.beginObject();
      j.value("title", r.title);
      j.value("message", r.message);
      j.value("delay", r.delaySeconds);
      j.value("due", static_cast<double>(r.due));
      j.endObject();
    }
  j.endArray();
}

void writeSky(Json& j, const Engine& engine, const Admin& a) {
  // The sky preset shown, and the one the light is easing toward.
  j.beginObject("sky");
  {
    static constexpr const char* kPresets[] = {"day", "sunset", "night", "rain"};
    auto preset = [&](std::string_view key, int n) {
      if (n >= 1 && n <= 4)
        j.value(key, kPresets[n - 1]);
      else
        j.null(key);
    };
    const GameObject* holder = engine.findObject("PromotionManager");
    const SkyReport* sky = holder ? holder->getComponent<SkyReport>() : nullptr;
    const int toward = sky ? sky->easingToward() : 0;
    preset("preset", sky ? sky->shownPreset() : 0);
    j.value("easing", toward != 0);
    preset("toward", toward);
  }
  j.endObject();
}

void writeTime(Json& j, const Engine& engine, const Admin& a) {
  j.value("time", engine.time());
}

void writeFrames(Json& j, const Engine& engine, const Admin& a) {
  j.value("frames", static_cast<double>(engine.frameCount()));
}

// One writer per key of the dump; the table holds their order in it.
using Writer = void (*)(Json&, const Engine&, const Admin&);
constexpr Writer kWriters[] = {
    writeEconomy,
    writeTool,
    writeSettings,
    writeHistory,
    writeSharing,
    writeLabels,
    writeDiamondsShopTextColor,
    writeCoins,
    writeNotice,
    writeCells,
    writePieces,
    writeEffects,
    writeTops,
    writePanels,
    writePointers,
    writeAlbum,
    writeLocks,
    writeUnlocks,
    writeCamera,
    writeReminders,
    writeSky,
    writeTime,
    writeFrames,
};

}  // namespace

std::string stateJson(const Engine& engine, const Admin& a) {
  Json j;
  j.beginObject();
  for (Writer write : kWriters) write(j, engine, a);
  j.endObject();
  return j.str();
}

}  // namespace qh::game
