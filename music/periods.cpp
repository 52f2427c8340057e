/*
 * Converts notes to periods and periods to playback frequencies in the linear and Amiga pitch
 * modes. Amiga periods come from an exponential table, with finetune interpolated toward the
 * neighbouring note. Linear periods fall by 64 per note. Frequencies are capped so that the
 * mixer's step stays below MAX_STEP samples per frame.
 */
#include "music/periods.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace music {
namespace {

// Returned when period plus offset is 0 or below.
constexpr std::uint32_t MIN_FREQUENCY = 40;
// The mixer counts frames to a loop end with steps below this many samples per frame.
constexpr std::uint32_t MAX_STEP = 32;
constexpr std::uint32_t AMIGA_CLOCK = 14317456;

// The single-precision constants the pitch formulas scale by.
float float_from_bits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
const double ONE_TWELFTH = float_from_bits(0x3DAAAAAB);
const double ONE_768TH = float_from_bits(0x3AAAAAAB);

std::int32_t amiga_table(int k) {
    return static_cast<std::int32_t>(std::nearbyint(13.375 * std::exp2((132 - k) * ONE_TWELFTH)));
}
}  // namespace

std::int32_t bounded_period(std::int64_t period, std::int64_t lowest) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(period, lowest, PERIOD_LIMIT));
}

std::int32_t amiga_period(int note, int finetune) {
    std::int32_t period = amiga_table(note);
    if (finetune == 0) return period;
    std::int32_t neighbour = amiga_table(finetune > 0 ? note + 1 : note - 1);
    // Finetune 64 moves halfway toward the neighbouring note's period; the division truncates
    // toward zero.
    return period + std::abs(finetune) * (neighbour - period) / 128;
}

std::int32_t note_period(bool linear, int note, int finetune) {
    if (!linear) return amiga_period(note, finetune);
    // Note 0 with finetune 0 gives 7680; finetune moves the period by half its value.
    return 7680 - 64 * note - finetune / 2;
}

std::uint32_t period_frequency(bool linear, std::int32_t period, std::int32_t offset, std::uint32_t outputRate) {
    const std::int64_t q = std::int64_t{period} + offset;
    if (q <= 0) return MIN_FREQUENCY;
    double frequency;
    if (linear) {
        const double x = static_cast<double>(4608 - std::int64_t{period} + offset);
        frequency = std::nearbyint(8363.0 * std::exp2(x * ONE_768TH));
    } else {
        frequency = static_cast<double>(AMIGA_CLOCK / static_cast<std::uint64_t>(q));
    }
    // At an outputRate of 48000 the cap is 1535999 Hz, just under 32 samples per frame.
    const std::uint32_t highest = MAX_STEP * outputRate - 1;
    return frequency >= highest ? highest : static_cast<std::uint32_t>(frequency);
}
}  // namespace music
