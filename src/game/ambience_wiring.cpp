/*
 * Hands the ambience the crown and gem clips that the economy owns, by reference.
 */
#include "game/ambience_wiring.hpp"

#include "game/admin.hpp"

const qh::AudioClipRef& AmbienceWiring::audioCrowns() const { return a.economy.audioCrowns; }
const qh::AudioClipRef& AmbienceWiring::audioGems() const { return a.economy.audioGems; }
