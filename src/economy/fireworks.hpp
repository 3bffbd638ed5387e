#pragma once
#include <vector>

#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "engine/sequence.hpp"

// On the scene's `Fireworks`: once shown (by the diamond trade) the bursts go off
// one by one, with the bangs of the closing sequence.
class FireworksShow : public qh::Component {
 public:
  std::vector<qh::Handle<qh::GameObject>> bursts;
  // Seconds after the trade that each burst goes off.
  static constexpr double kBangs[4] = {2.5, 4.5, 5.3, 6.5};

  void shown() override;

 private:
  qh::Sequence show();
};
