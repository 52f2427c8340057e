// The vibrato, tremolo and auto-vibrato waveforms: the two sine tables and
// the shapes built on them, used by the effects and the voice update.
#pragma once

#include <cstdint>

namespace music {

// Vibrato or tremolo value at position 0..63 of waveform 0 (sine), 1 (ramp)
// or 2 and 3 (square), scaled by the depth: (value x depth) >> 5.
std::int32_t waveform_value(std::uint8_t position, std::uint8_t waveform, std::uint8_t depth);

// Auto-vibrato value -64..64 at phase 0..255 of wave type 0 (sine), 1
// (square), 2 (falling saw) or 3 and above (rising saw).
int auto_vibrato_wave(std::uint8_t type, std::uint32_t phase);

}  // namespace music
