// The hand-over of a channel's state to its voice, once per channel per tick.
#pragma once

#include "music/module_player.h"

namespace music {

// Applies the instrument's auto-vibrato, then moves the channel's period,
// volume, panning and update flags into its voice.
void update_voice(Channel& channel, const Sample& sample, const Instrument& instrument, const ModulePlayer& player);

}  // namespace music
