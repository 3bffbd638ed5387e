#pragma once
#include "engine/object.hpp"

// On smoke and debris effects: the effect removes itself 4 s after it is shown,
// so a long session does not pile up objects.
class Particles : public qh::Component {
 public:
  static constexpr double lifetime = 4.0;
  void shown() override;

 private:
  qh::SequenceId pending_;
};
