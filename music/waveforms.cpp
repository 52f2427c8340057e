/*
 * Computes modulation shapes from two sine tables. waveform_value serves the 64-position vibrato
 * and tremolo effects, and auto_vibrato_wave serves the instruments' 256-phase auto-vibrato.
 */
#include "music/waveforms.h"

namespace music {
namespace {

// round(127 * sin(pi * i / 32)): half a period of the vibrato and tremolo sine.
constexpr std::uint8_t HALF_SINE[32] = {0,   12,  25,  37,  49,  60,  71,  81, 90, 98, 106, 112, 117, 122, 125, 126,
                                        127, 126, 125, 122, 117, 112, 106, 98, 90, 81, 71,  60,  49,  37,  25,  12};

// round(64 * sin(pi * j / 128)), j = 0..64: a quarter of the auto-vibrato sine.
constexpr std::uint8_t QUARTER_SINE[65] = {0,  2,  3,  5,  6,  8,  9,  11, 12, 14, 16, 17, 19, 20, 22, 23, 24,
                                           26, 27, 29, 30, 32, 33, 34, 36, 37, 38, 39, 41, 42, 43, 44, 45, 46,
                                           47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 56, 57, 58, 59, 59, 60, 60,
                                           61, 61, 62, 62, 62, 63, 63, 63, 64, 64, 64, 64, 64, 64};

}  // namespace

std::int32_t waveform_value(std::uint8_t position, std::uint8_t waveform, std::uint8_t depth) {
    int value;
    if (waveform == 0) {
        // Positions 32..63 repeat the half sine negated, completing one full period.
        value = HALF_SINE[position % 32];
        if (position >= 32) value = -value;
    } else if (waveform == 1) {
        // E.g. position 0 gives 127, and 63 gives 127 − 254 = −127.
        value = 127 - position * 254 / 63;  // a ramp falling through 0 at position 32
    } else {
        value = position < 32 ? 127 : -127;
    }
    // Depth 32 returns the raw value; depth 16 halves it, e.g. 127 × 16 >> 5 = 63.
    return (value * depth) >> 5;
}

int auto_vibrato_wave(std::uint8_t type, std::uint32_t phase) {
    switch (type) {
        case 0: {
            std::uint32_t j = phase % 128;
            // Indexes 0..64 read the quarter table upward, 65..127 read it back down, and the
            // upper half of the phase negates it.
            int v = QUARTER_SINE[j <= 64 ? j : 128 - j];
            return phase >= 128 ? -v : v;
        }
        case 1:
            return phase < 128 ? 64 : -64;
        case 2:
            // Phase 0 gives 0, and the value falls to −64 at phase 127, jumps to 64 at phase 128,
            // then falls again.
            return (128 - static_cast<int>((phase + 128) % 256)) >> 1;
        default:
            return (128 - static_cast<int>((128 - phase) % 256)) >> 1;
    }
}

}  // namespace music
