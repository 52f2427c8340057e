// Note periods on the linear and the Amiga table, and the frequency a
// period plays at.
#pragma once

#include <cstdint>

namespace music {

// Periods stay within this range whatever the slides do, so that nothing
// overflows however long a song slides; at these bounds a note is inaudible.
inline constexpr std::int32_t PERIOD_LIMIT = 1 << 24;

// A slid period held within lowest..PERIOD_LIMIT.
std::int32_t bounded_period(std::int64_t period, std::int64_t lowest);

// Amiga period of note n (may be negative) with finetune f.
std::int32_t amiga_period(int note, int finetune);

// Period of real note n with finetune f on the song's table.
std::int32_t note_period(bool linear, int note, int finetune);

// Frequency in Hz for a period and a per-tick offset; 40 Hz when the period
// leaves nothing to play, and bounded so that the mixer's step at the output
// rate stays below 32.
std::uint32_t period_frequency(bool linear, std::int32_t period, std::int32_t offset, std::uint32_t outputRate);

}  // namespace music
