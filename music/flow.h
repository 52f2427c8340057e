// Order and row flow: the song walked tick by tick.
#pragma once

#include "music/module_player.h"

namespace music {

// Advances the song by one tick (reads a row at tick 0) and sets the samples
// left in the new tick. Sets songEnded when the song ends here.
void sequencer_tick(ModulePlayer& player);

}  // namespace music
