#include "town/particles.hpp"

void Particles::shown() {
  // One removal is enough, however often the effect is shown again.
  if (pending_) return;
  pending_ = invoke(lifetime, [this] { gameObject().destroy(); });
}
