#pragma once
#include <functional>

#include "engine/engine.hpp"
#include "world/tap_targets.hpp"

class Admin;

// Finding what a player would tap: the face of a piece in a cell, and where it is
// on screen. Shared by the scripted sessions and the tests.
namespace qh::game {

// The tap target on the piece in cell (X, Y, Z) whose offset is (x, y, z). A
// platform's deck answers to (0, 1, 0); an ornament to any offset. Null when the
// cell is empty or the piece has no such face.
GameObject* faceTarget(const Admin& admin, int X, int Y, int Z, int x, int y, int z);

// The open-sea target of the cell under world position (x, 0, z), or null.
GameObject* seaTarget(const Engine& engine, float x, float z);

// Where the centre of the target's collider lies on screen, and whether a tap there
// reaches this target (nothing nearer in front of it, no UI over it).
struct TapPoint {
  vec2 screen{0.0f};
  bool reachable = false;
};
TapPoint tapPoint(const Engine& engine, const GameObject& target);

// The target's click handlers, as the engine runs them on a release over it.
void clickDirect(GameObject& target);

// A player's tap on the target: `tap` at its point on screen where it shows;
// else, between two `frame`s as a tap takes, its click with the finger resting
// where the face would be (or on open screen when the face lies under the
// interface or off screen).
void tapTarget(Engine& engine, GameObject& target, const std::function<void(vec2)>& tap,
               const std::function<void()>& frame);

}  // namespace qh::game
