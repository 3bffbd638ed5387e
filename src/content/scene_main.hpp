#pragma once

namespace qh {
class Engine;
}

// Registers the game's one scene, "Main": camera rig, light, water, the sea's tap
// targets, the controller with every template and interface reference wired.
void registerMainScene(qh::Engine& engine);
