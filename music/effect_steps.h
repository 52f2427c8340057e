// The continuing steps shared by the effects and the volume column: slides,
// tone portamento, vibrato, tremolo and tremor, and the restart of the
// modulations a new instrument brings.
#pragma once

#include "music/song.h"

namespace music {

// A new instrument or a delayed note starts envelopes, auto-vibrato and the
// waveforms that are not set to run on, and takes the key back.
void restart_modulation(Channel& channel);

void volume_slide(Channel& channel);
void tone_porta_step(Channel& channel);
void vibrato_step(Channel& channel);
void tremolo_step(Channel& channel);
void tremor_step(Channel& channel);

}  // namespace music
