// What the three roof kinds share: registering in the grid, the construction, the
// model and the removal.
#include "roofs/roof.hpp"

#include "pieces/cube.hpp"
#include "pieces/piece_cells.hpp"
#include "engine/engine.hpp"
#include "game/admin.hpp"
#include "roofs/roof_a.hpp"
#include "roofs/roof_b.hpp"
#include "roofs/roof_c.hpp"
#include "save/player_data.hpp"

using namespace qh;

namespace {

// Does nothing unless the cell below holds a block with a cube. A roof at Y = 1 stands over layer
// 0, which is left alone; from Y = 2 on, the cube at Y - 1 is the one switched.
void showFloorBelow(int X, int Y, int Z, bool shown) {
  if (Y < 2 || !pieces::isBlock(pieces::code(X, Y - 1, Z))) return;
  if (auto* b = pieces::pieceAt<::cube>(X, Y - 1, Z)) pieces::setShown(b->Floor, shown);
}

}  // namespace

void RoofBase::findCell() { pieces::takeCell(*this); }

// X, Y and Z must be set by findCell() first. The selection is copied into the grid here, and
// makeModel() later reads colour and special from the grid, so a selection changed during the
// construction wait does not alter this roof.
void RoofBase::registerCell(uint8_t orientation) {
  Admin* a = Admin::admin;
  a->cubes(X, Y, Z) = gameObject().handle();
  a->cubesByt(X, Y, Z) = a->type;
  a->colors(X, Y, Z) = a->color;
  a->specials(X, Y, Z) = a->special;
  a->rotations(X, Y, Z) = orientation;
}

void RoofBase::makeModel(int kind, float yaw, bool withTile) {
  Admin* a = Admin::admin;
  if (roofObj) roofObj->destroy();
  roofObj.reset();
  roofParts.reset();
  // The old model is already gone at this point, so a kind without a model leaves the roof with
  // both handles empty.
  if (kind < 0 || static_cast<size_t>(kind) >= a->roofs.size() || !a->roofs[static_cast<size_t>(kind)])
    return;
  GameObject& model = engine().instantiate(a->roofs[static_cast<size_t>(kind)],
                                           gameObject().position(), yawRotation(yaw), &gameObject());
  roofObj = model.handle();
  RoofParts* parts = model.getComponent<RoofParts>();
  roofParts = parts;
  // A model without RoofParts still stands, only uncoloured.
  if (!parts) return;
  const uint8_t col = a->colors(X, Y, Z);
  if (withTile)
    parts->createTile(a->specials(X, Y, Z), col);
  else
    parts->paint(col);
}

void RoofBase::coverBlockBelow() { showFloorBelow(X, Y, Z, false); }

void RoofBase::removeRoof(bool save, float debrisDrop) {
  Admin* a = Admin::admin;
  // The cell is emptied before SaveCubes() below, so the save no longer holds this roof.
  pieces::clearCell(X, Y, Z);
  showFloorBelow(X, Y, Z, true);
  a->calculateCrowns(-1);
  pieces::spawn(a->debrisPref, vec3(X, Y - debrisDrop, Z));
  if (save) {
    a->makeSoundDestroy();
    PlayerData::SaveCubes();
  }
  gameObject().destroy();
}

Sequence RoofBase::construction(uint8_t orientation) {
  // The controller may outlive the roof (roof C runs here on the controller), so
  // every step after a wait checks that the roof still stands.
  Handle<RoofBase> self(this);
  // Before the first wait, so the cell is taken while the building still runs.
  registerCell(orientation);
  co_await pieces::construction(vec3(X, Y, Z));
  // Virtual: each roof kind builds its own model here and hides the floor below.
  if (RoofBase* r = self.get()) r->calculate();
}

// ---- roof A ----

// Until roofs choose their own orientation they stand at yaw 0 and store 0.
void RoofA::build() {
  findCell();
  tryA = false;
  rotation = 0;
  startSequence(construction(rotation));
}

// For a roof already in the grid: its orientation is read back and the model made at once, with no
// registering and no wait. A stored 3 gives 3 % 2 = 1, so a yaw of 90.
void RoofA::buildInit() {
  findCell();
  tryA = false;
  rotation = static_cast<uint8_t>(Admin::admin->rotations(X, Y, Z) % 2);
  makeModel(0, rotation * 90.0f, false);
}

void RoofA::rebuild() { calculate(); }

void RoofA::calculate() {
  makeModel(0, rotation * 90.0f, false);
  coverBlockBelow();
  tryA = false;
}

// Debris starts a quarter unit lower than for the other kinds: at 2.75 for a roof at Y = 3.
void RoofA::destroy(bool save) { removeRoof(save, 0.25f); }

// ---- roof B ----

void RoofB::build() {
  findCell();
  tryB = false;
  rotation = 0;
  angle = 0;
  startSequence(construction(rotation));
}

void RoofB::buildInit() {
  findCell();
  tryB = false;
  rotation = static_cast<uint8_t>(Admin::admin->rotations(X, Y, Z) % 2);
  // The grid keeps the axis, not the yaw, so only 0 or 90 comes out here.
  angle = rotation * 90;
  makeModel(1, static_cast<float>(angle), true);
}

void RoofB::rebuild() { calculate(); }

void RoofB::calculate() {
  makeModel(1, static_cast<float>(angle), true);
  coverBlockBelow();
  tryB = false;
}

void RoofB::destroy(bool save) { removeRoof(save, 0.0f); }

// ---- roof C ----

Sequence RoofC::build() {
  // Runs at the call itself, since build() is a plain function that hands construction()'s
  // sequence to its caller instead of starting it on the roof.
  findCell();
  return construction(0);
}

void RoofC::buildInit() {
  findCell();
  create();
}

void RoofC::recalculate() { calculate(); }

void RoofC::calculate() {
  create();
  coverBlockBelow();
}

void RoofC::create() { makeModel(1, static_cast<float>(angle), true); }

void RoofC::destroy(bool save) { removeRoof(save, 0.0f); }
