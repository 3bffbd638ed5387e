#pragma once

class Admin;
class PromotionManager;

namespace qh {
class Engine;
class GameObject;
}  // namespace qh

namespace qh::content {

// The scene's interface: the canvas, the top bar, the tool columns, every panel,
// the hints and the tutorial, the upright layout and the loading cover, with the
// controller's references to them wired.
void buildInterface(Engine& e, Admin& a, GameObject& rig, PromotionManager& sky);

}  // namespace qh::content
