/*
 * Interprets a cell's volume byte. On the row's first tick, 0x10..0x50 sets the volume directly;
 * otherwise the high nibble picks a slide, a vibrato setting, panning or tone portamento, with the
 * low nibble as argument. On later ticks only the repeating kinds act again.
 */
#include "music/volume_column.h"

#include "music/effect_steps.h"

namespace music {

void volume_column_row(RowContext& row) {
    Channel& channel = row.channel;
    const std::uint8_t value = row.cell.volume;
    const std::uint8_t y = low(value);
    // E.g. 0x30 sets volume 32 and 0x50 sets 64.
    if (value >= 0x10 && value <= 0x50) {
        channel.volume = value - 0x10;
        return;
    }
    switch (high(value)) {
        case 0x6:
        // 6 and 7 slide here and again on every later tick; 8 and 9 act only once, on this tick.
        case 0x8:
            channel.volume -= y;
            break;
        case 0x7:
        case 0x9:
            channel.volume += y;
            break;
        case 0xA:
            channel.vibratoSpeed = y;
            break;
        case 0xB:
            channel.vibratoDepth = y;
            break;
        case 0xC:
            // The nibble scales by 16, so 0xCF gives panning 240.
            channel.panning = y * 16;
            channel.updateFlags |= UPDATE_PANNING;
            break;
        case 0xD:
            channel.panning -= y;
            channel.updateFlags |= UPDATE_PANNING;
            break;
        case 0xE:
            channel.panning += y;
            channel.updateFlags |= UPDATE_PANNING;
            break;
        case 0xF:
            // Speed is the nibble × 16, kept unchanged when the nibble is 0. Clearing the trigger
            // flag makes the new note a slide target instead of restarting the sample.
            if (y) channel.portaSpeed = static_cast<std::uint8_t>(y * 16);
            channel.updateFlags &= static_cast<std::uint8_t>(~UPDATE_TRIGGER);
            channel.portaTarget = channel.notePeriod;
            break;
        default:
            break;
    }
}

void volume_column_tick(RowContext& row) {
    Channel& channel = row.channel;
    const std::uint8_t y = low(row.cell.volume);
    switch (high(row.cell.volume)) {
        case 0x6:
            channel.volume -= y;
            channel.updateFlags |= UPDATE_VOLUME;
            break;
        case 0x7:
            channel.volume += y;
            channel.updateFlags |= UPDATE_VOLUME;
            break;
        case 0xB:
            channel.vibratoDepth = y;
            vibrato_step(channel);
            break;
        case 0xD:
            channel.panning -= y;
            channel.updateFlags |= UPDATE_PANNING;
            break;
        case 0xE:
            channel.panning += y;
            channel.updateFlags |= UPDATE_PANNING;
            break;
        case 0xF:
            tone_porta_step(channel);
            break;
        default:
            break;
    }
}

}  // namespace music
