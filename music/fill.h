// Rendering: sequencer ticks, mixer stretches between them, and the
// conversion to 16-bit samples.
#pragma once

#include <cstdint>

#include "music/module_player.h"

namespace music {

// One 16-bit output sample from a mix value (16320 mix units per step,
// rounded half up, clipped) at a master volume (32768 = unity).
std::int16_t output_sample(std::int32_t mixValue, std::uint32_t masterVolume);

// output_sample for each of `count` mix values.
void convert_block(const std::int32_t* mix, std::int16_t* out, std::uint32_t count, std::uint32_t masterVolume);

// Renders up to `frames` stereo frames into `out`; returns the frames
// written, fewer only when the song ended on the way (songEnded is then set
// and nothing more renders).
std::uint32_t render_frames(ModulePlayer& player, std::int16_t* out, std::uint32_t frames);

}  // namespace music
