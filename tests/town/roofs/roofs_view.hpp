#pragma once
// What the player sees of a roof, read back from the scene: the model, the way it
// is turned and the faces of its cell that carry a visible trim.
#include <cmath>
#include <string>

#include "town/pieces_view.hpp"

namespace pieces_test {

// The face of the cell a model's face k looks toward once the model is turned.
inline int worldFace(const GameObject& model, int k) {
  const qh::vec3 n = model.rotation() * qh::vec3(kDX[k], 0, kDZ[k]);
  int best = 0;
  for (int f = 1; f < 4; ++f)
    if (n.x * kDX[f] + n.z * kDZ[f] > n.x * kDX[best] + n.z * kDZ[best]) best = f;
  return best;
}

// "roof1 y90 trims 02 tile0": the model (roofs[0..4]), its yaw, the faces whose
// trims show, the tile; "no model" until the build ends. A lone roof C turns with
// the camera at every start, so `withLoneYaw` false leaves its yaw and trims out.
inline std::string roofLook(Admin& a, int x, int y, int z, bool withLoneYaw = true) {
  GameObject* o = a.town.cubes(x, y, z).get();
  RoofBase* r = o ? o->getComponent<RoofBase>() : nullptr;
  if (!r) return "no roof";
  if (!alive(r->roofObj) || !r->roofParts) return "no model";
  GameObject& model = *r->roofObj;
  std::string s = model.name();
  const int yaw = static_cast<int>(std::lround(qh::yawOf(model.rotation()))) % 360;
  auto* c = o->getComponent<RoofC>();
  const std::string tile = alive(r->roofParts->tile) ? " " + r->roofParts->tile->name() : "";
  if (!withLoneYaw && c && c->level == 0) return s + " lone" + tile;
  s += " y" + std::to_string(yaw);
  std::string trims;
  bool on[4] = {};
  // Each edge part is named after the face of the model it was made on.
  for (auto& e : r->roofParts->Edge)
    if (visible(e)) on[worldFace(model, e->name().back() - '0')] = true;
  for (int f = 0; f < 4; ++f)
    if (on[f]) trims += std::to_string(f);
  s += " trims " + (trims.empty() ? std::string("-") : trims);
  s += tile;
  if (auto* ra = o->getComponent<RoofA>()) s += " axis " + std::to_string(a.town.rotations(x, y, z)) +
                                                (ra->rotation == a.town.rotations(x, y, z) ? "" : " (unsaved)");
  if (auto* rb = o->getComponent<RoofB>()) s += " axis " + std::to_string(a.town.rotations(x, y, z)) +
                                                (rb->rotation == a.town.rotations(x, y, z) ? "" : " (unsaved)");
  return s;
}

// The town as viewTown sees it, each roof told in full.
inline TownView viewTownWithRoofs(Admin& a, bool withLoneYaw = true) {
  TownView v = viewTown(a);
  for (auto& [c, d] : v.pieces)
    if (a.town.cubesByt(c.x, c.y, c.z) >= 100) d = roofLook(a, c.x, c.y, c.z, withLoneYaw);
  return v;
}

}  // namespace pieces_test
