// The effect column of a cell: its action on the row's first tick and on
// the ticks after it.
#pragma once

#include <cstdint>

#include "music/row_context.h"

namespace music {

// Effect numbers as stored in a cell: 0-9, then A-Z from 10.
enum Effect : std::uint8_t {
    ARPEGGIO = 0,
    PORTA_UP = 1,
    PORTA_DOWN = 2,
    TONE_PORTA = 3,
    VIBRATO = 4,
    TONE_PORTA_SLIDE = 5,
    VIBRATO_SLIDE = 6,
    TREMOLO = 7,
    SET_PANNING = 8,
    SAMPLE_OFFSET = 9,
    VOLUME_SLIDE = 10,
    POSITION_JUMP = 11,
    SET_VOLUME = 12,
    PATTERN_BREAK = 13,
    EXTENDED = 14,
    SET_SPEED = 15,
    SET_GLOBAL_VOLUME = 16,
    GLOBAL_VOLUME_SLIDE = 17,
    KEY_OFF = 20,
    ENVELOPE_POSITION = 21,
    PANNING_SLIDE = 25,
    MULTI_RETRIGGER = 27,
    TREMOR = 29,
    EXTRA_FINE_PORTA = 33,
};

enum Extended : std::uint8_t {
    FINE_PORTA_UP = 1,
    FINE_PORTA_DOWN = 2,
    VIBRATO_WAVEFORM = 4,
    SET_FINETUNE = 5,
    PATTERN_LOOP = 6,
    TREMOLO_WAVEFORM = 7,
    SET_PANNING_FINE = 8,
    RETRIGGER = 9,
    FINE_VOLUME_UP = 10,
    FINE_VOLUME_DOWN = 11,
    NOTE_CUT = 12,
    NOTE_DELAY = 13,
    PATTERN_DELAY = 14,
};

// Tick 0 of effects 1..33. `saved` holds the period, volume and panning from
// before the row (for EDy); `jumped` tells whether a lower channel of this
// row already jumped with B.
void effect_row(RowContext& row, std::int32_t saved[3], bool& jumped);

// Ticks after the first of effects 0..29.
void effect_tick(RowContext& row);

}  // namespace music
