#pragma once
#include <cassert>

#include "engine/object.hpp"

namespace qh::world {

// What every subsystem takes from the controller that holds it: the component
// its sequences and delayed calls run on (they end with the scene), and its
// reach, through which it asks the others for what they own. The controller
// wires each subsystem once, in its created(), before anything else calls it.
template <class Reach>
class Subsystem {
 public:
  void wire(Component& host, Reach& reach) {
    assert(!host_ && "a subsystem is wired once, by the controller that holds it");
    host_ = &host;
    reach_ = &reach;
  }
  Component& host() const {
    assert(host_ && "a subsystem is used only once the controller has wired it");
    return *host_;
  }
  Reach& reach() const {
    assert(reach_ && "a subsystem is used only once the controller has wired it");
    return *reach_;
  }
  Engine& engine() const { return host().engine(); }

 protected:
  Component* host_ = nullptr;
  Reach* reach_ = nullptr;
};

}  // namespace qh::world
