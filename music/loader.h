// The XM loader: a module read through the player's song source into the
// song model in the player's heap.
#pragma once

#include <cstdint>

#include "music/module_player.h"

namespace music {

// Reads the module through player.source, from its start, into player.heap,
// and closes the source. False when the data is not a module this player can
// play (or memory ran out); then player.error says which check failed.
bool load_song(ModulePlayer& player);

// Samples per tick for a tempo in beats per minute.
void set_bpm(ModulePlayer& player, std::uint32_t bpm);

}  // namespace music
