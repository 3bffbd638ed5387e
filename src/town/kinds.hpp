#pragma once

// Gives the town grid the sea platform, block, railing and ornament by cell code,
// with what the state dump shows of each, and the smoke and debris effects.
namespace pieces {

void registerKinds();

}  // namespace pieces
