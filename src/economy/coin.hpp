#pragma once
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"
#include "engine/ui.hpp"

// The little coin that flies off the gold figure with each tax tick, showing the
// amount it brought, and fades out on the way.
class Coin : public qh::Component {
 public:
  qh::Handle<qh::UIImage> imageCoin;
  qh::Handle<qh::UIText> textCoin;
  qh::Handle<qh::GameObject> p2;  // where it flies
  int i = 0;                      // fade steps done
  float color = 1.0f;             // opacity

  void create();
  qh::Sequence bleach();
};
