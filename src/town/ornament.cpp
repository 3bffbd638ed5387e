/*
 * Places an ornament, gives it its model in the stored colour and takes it away again. Both build
 * paths end in makeModel(), build() after the construction wait and buildInit() at once; destroy()
 * frees the cell before the crowns are worked out and the town is saved.
 */
#include "town/ornament.hpp"

#include "town/piece_cells.hpp"
#include "engine/render_data.hpp"
#include "save/player_data.hpp"

using namespace pieces;

namespace {

void makeModel(const Town& a, qh::GameObject& ornament, uint8_t code, uint8_t color) {
  // Codes start at 1, so code 1 takes ornaments[0]; a code outside the list leaves the ornament
  // without a model.
  if (code < 1 || code - 1u >= a.ornaments.size()) return;
  qh::GameObject* model = spawn(a, a.ornaments[code - 1u], ornament.position(), &ornament);
  if (!model) return;
  if (auto* parts = model->getComponent<OrnamentParts>()) parts->paint(a, color);
}

}  // namespace

qh::Sequence Ornament::build() {
  qh::Handle<Ornament> self(this);
  takeCell(*this);
  // Read before the wait, so that a tool picked meanwhile does not change the model.
  type = town().reach().type();
  co_await construction(town(), cellPos(X, Y, Z));
  // Its own click may have removed it during the wait.
  if (!self) co_return;
  makeModel(town(), gameObject(), type, town().colors(X, Y, Z));
}

void Ornament::buildInit() {
  takeCell(*this);
  makeModel(town(), gameObject(), code(X, Y, Z), town().colors(X, Y, Z));
}

void Ornament::destroy(bool save) {
  Town& a = town();
  clearCell(X, Y, Z);
  a.reach().calculateCrowns(-1);
  spawn(a.debrisPref, cellPos(X, Y, Z));
  // False comes from a platform removed underneath, which saves and sounds for both.
  if (save) {
    a.reach().makeSoundDestroy();
    qh::PlayerData::SaveCubes();
  }
  gameObject().destroy();
}

void Ornament::clicked() {
  if (town().reach().tapSpentOutsideTown()) return;
  if (town().reach().type() == cell::empty) destroy(true);
}

void OrnamentParts::paint(const Town& a, uint8_t color) {
  // A colour past the end of the list leaves the parts in the materials they have.
  if (color >= a.textures.size()) return;
  for (auto& part : allParts)
    if (part)
      if (auto* r = part->getComponent<qh::MeshRenderer>()) r->material = a.textures[color];
}
