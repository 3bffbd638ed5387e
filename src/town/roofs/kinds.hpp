#pragma once

// Gives the town grid the three roof kinds by cell code, with what the state dump
// shows of a roof.
namespace roofs {

void registerKinds();

}  // namespace roofs
