// Roof C: counts the faces that blocks, roofs B and other roofs C close, and
// picks the end, corner, middle or inner-corner model that joins them.
#include "town/roofs/roof_c.hpp"

#include "town/piece_cells.hpp"
#include "town/roofs/roof_b.hpp"

using namespace qh;

namespace {

// A roof A never closes a face: its gable meets the roof C instead.
bool closes(uint8_t c) { return isBlock(c) || c == cell::roofC || c == cell::roofB; }

// Single-slope models fall toward the face opposite a lone closed face.
constexpr int kAwayYaw[4] = {180, 90, 0, 270};
// ...and toward the one open face of three closed ones.
constexpr int kOpenYaw[4] = {0, 270, 180, 90};

}  // namespace

Sequence RoofC::build() {
  findCell();
  roofObj.reset();
  angle = 0;
  return construction(0);
}

bool RoofC::side(int face) const {
  switch (face) {
    case 0: return side0;
    case 1: return side1;
    case 2: return side2;
    default: return side3;
  }
}

void RoofC::countFaces() {
  bool* sides[4] = {&side0, &side1, &side2, &side3};
  level = 0;
  for (int k = 0; k < 4; ++k) {
    *sides[k] = closes(code(X + pieces::faceX[k], Y, Z + pieces::faceZ[k]));
    if (*sides[k]) ++level;
  }
}

void RoofC::calculate() {
  // Counted before the neighbours hear of it: a roof B turning beside it comes
  // back here through recalculate, which counts the same.
  countFaces();
  for (int k = 0; k < 4; ++k) {
    const int nx = X + pieces::faceX[k], nz = Z + pieces::faceZ[k];
    switch (code(nx, Y, nz)) {
      case cell::roofA:
        roofs::refreshEdge(town(), nx, Y, nz, pieces::opposite(k));
        break;
      case cell::roofB:
        if (auto* r = pieceAt<RoofB>(nx, Y, nz)) r->rebuild();
        break;
      case cell::roofC:
        if (auto* r = pieceAt<RoofC>(nx, Y, nz)) r->recalculate();
        break;
      default:
        break;
    }
  }
  coverBlockBelow();
  roofs::refreshDiagonals(town(), X, Y, Z);
  create();
}

void RoofC::recalculate() {
  countFaces();
  create();
}

void RoofC::buildInit() {
  findCell();
  roofObj.reset();
  angle = 0;
  countFaces();
  create();
}

void RoofC::create() {
  Town& a = town();
  switch (level) {
    case 0: {
      // A lone roof faces the camera as it is now.
      const uint8_t facing = a.reach().rotation();
      angle = facing * 90;
      uint8_t& saved = a.rotations(X, Y, Z);
      if (saved != facing) changedTown();
      saved = facing;
      makeModel(1, angle, true);
      if (roofParts) {
        pieces::setShown(roofParts->Edge[1], true);
        pieces::setShown(roofParts->Edge[3], true);
      }
      break;
    }
    case 1:
      for (int k = 0; k < 4; ++k)
        if (side(k)) createEnd(k);
      break;
    case 2: {
      int yaw = 0, model = 2;
      if (side2 && side3) yaw = 0;
      else if (side1 && side2) yaw = 90;
      else if (side0 && side1) yaw = 180;
      else if (side0 && side3) yaw = 270;
      else model = 3;  // a straight run: the flat middle
      angle = yaw;
      makeModel(model, yaw, false);
      break;
    }
    case 3:
      for (int k = 0; k < 4; ++k)
        if (!side(k)) makeModel(1, kOpenYaw[k], true);
      break;
    default:
      createInside();
      break;
  }
}

// One closed face k. Against another roof C that turns a corner (one of its two
// flanking cells closed), this one turns the corner with it.
void RoofC::createEnd(int k) {
  // The flanking cells of the neighbour on face k, and the corner yaw each gives.
  static constexpr int flank[4][2][3] = {
      {{1, -1, 180}, {-1, -1, 270}},
      {{1, 1, 90}, {1, -1, 180}},
      {{-1, 1, 0}, {1, 1, 90}},
      {{-1, -1, 270}, {-1, 1, 0}},
  };
  angle = 0;
  int n = 0;
  if (code(X + pieces::faceX[k], Y, Z + pieces::faceZ[k]) == cell::roofC)
    for (const auto& f : flank[k])
      if (closes(code(X + f[0], Y, Z + f[1]))) {
        angle = f[2];
        ++n;
      }
  if (n == 1) {
    makeModel(2, angle, false);
    if (roofParts) pieces::setShown(roofParts->Edge[angle == flank[k][0][2] ? 3 : 2], true);
    return;
  }
  makeModel(1, kAwayYaw[k], true);
  if (roofParts) {
    pieces::setShown(roofParts->Edge[1], true);
    pieces::setShown(roofParts->Edge[3], true);
  }
}

// All four faces closed: an inner corner toward the one open diagonal, else flat.
void RoofC::createInside() {
  static constexpr int diag[4][3] = {{-1, -1, 0}, {-1, 1, 90}, {1, 1, 180}, {1, -1, 270}};
  int n = 0;
  for (const auto& d : diag)
    if (!closes(code(X + d[0], Y, Z + d[1]))) {
      angle = d[2];
      ++n;
    }
  if (n == 1)
    makeModel(4, angle, false);
  else
    makeModel(3, 0, false);
}

void RoofC::destroy(bool save) { removeRoof(save, 0.0f, true); }
