#include "economy/coin.hpp"

#include "engine/engine.hpp"

using namespace qh;

void Coin::create() {
  color = 1.0f;
  if (p2) engine().tweenPosition(gameObject(), p2->position(), 1.5);
  startSequence(bleach());
}

// Twenty-one steps from full to nothing, 0.05 s apart: the coin is gone before
// its flight ends.
Sequence Coin::bleach() {
  while (i <= 20) {
    const Color c(1, 1, 1, color);
    if (imageCoin) imageCoin->color = c;
    if (textCoin) textCoin->color = c;
    ++i;
    color -= 0.05f;
    co_await wait(0.05);
  }
  gameObject().destroy();
}
