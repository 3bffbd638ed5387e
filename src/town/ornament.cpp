#include "town/ornament.hpp"

#include "town/piece_cells.hpp"
#include "engine/render_data.hpp"
#include "save/player_data.hpp"

using namespace pieces;

namespace {

void makeModel(qh::GameObject& ornament, uint8_t code, uint8_t color) {
  Admin& a = admin();
  if (code < 1 || code - 1u >= a.ornaments.size()) return;
  qh::GameObject* model = spawn(a.ornaments[code - 1u], ornament.position(), &ornament);
  if (!model) return;
  if (auto* parts = model->getComponent<OrnamentParts>()) parts->paint(color);
}

}  // namespace

qh::Sequence Ornament::build() {
  qh::Handle<Ornament> self(this);
  takeCell(*this);
  type = admin().type;
  co_await construction(cellPos(X, Y, Z));
  // Its own click may have removed it during the wait.
  if (!self) co_return;
  makeModel(gameObject(), type, admin().colors(X, Y, Z));
}

void Ornament::buildInit() {
  takeCell(*this);
  makeModel(gameObject(), code(X, Y, Z), admin().colors(X, Y, Z));
}

void Ornament::destroy(bool save) {
  Admin& a = admin();
  clearCell(X, Y, Z);
  a.economy.calculateCrowns(-1);
  spawn(a.debrisPref, cellPos(X, Y, Z));
  if (save) {
    a.ambience.makeSoundDestroy();
    qh::PlayerData::SaveCubes();
  }
  gameObject().destroy();
}

void Ornament::clicked() {
  if (admin().visit.tapSpentOutsideTown()) return;
  if (admin().type == cell::empty) destroy(true);
}

void OrnamentParts::paint(uint8_t color) {
  Admin& a = admin();
  if (color >= a.textures.size()) return;
  for (auto& part : allParts)
    if (part)
      if (auto* r = part->getComponent<qh::MeshRenderer>()) r->material = a.textures[color];
}
