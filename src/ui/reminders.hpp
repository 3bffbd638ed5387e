#pragma once
#include "engine/object.hpp"
#include "engine/sequence.hpp"

// Two reminders to collect the taxes that pile up while the game is closed: every
// start of the scene replaces the pending ones, so they count from the latest start.
class Notifications : public qh::Component {
 public:
  static constexpr double kFirstDelay = 3 * 3600.0;
  static constexpr double kSecondDelay = 86400.0;

  void start() override;

  // From the gold panel's collect: a collection, by the player's tap, is when a
  // browser may ask whether reminders may be shown.
  static void taxesCollected(qh::Engine& engine);

 private:
  qh::Sequence replaceReminders();
};
