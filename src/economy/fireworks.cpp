#include "economy/fireworks.hpp"

#include "engine/engine.hpp"

using namespace qh;

void FireworksShow::shown() { startSequence(show()); }

// Each burst swells out of nothing and shrinks away again before the next.
Sequence FireworksShow::show() {
  double at = 0.0;
  for (size_t k = 0; k < bursts.size() && k < std::size(kBangs); ++k) {
    co_await wait(kBangs[k] - at);
    at = kBangs[k];
    Handle<GameObject> b = bursts[k];
    if (!b) continue;
    b->setLocalScale(vec3(0.0f));
    engine().tweenScale(*b, vec3(1.0f), 0.35, [b] {
      if (b) b->engine().tweenScale(*b, vec3(0.0f), 0.6);
    });
  }
}
