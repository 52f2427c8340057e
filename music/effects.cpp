/*
 * Carries out a cell's effect column. effect_row runs on a row's first tick: it stores nonzero
 * parameters in the channel's memories and does the one-shot effects such as fine slides, jumps,
 * speed and sample offset. effect_tick runs on the later ticks and applies the continuing steps
 * from effect_steps with those memories. Both work on the RowContext's channel and player and mark
 * what changed in updateFlags. The jumped flag links a B on one channel with a D later in the same
 * row.
 */
#include "music/effects.h"

#include <algorithm>

#include "music/effect_steps.h"
#include "music/envelopes.h"
#include "music/loader.h"
#include "music/periods.h"
#include "music/volume_column.h"

namespace music {
namespace {

// Rxy's volume change x; the result is bounded only so that repeated
// doubling cannot overflow.
std::int32_t retrigger_volume(std::int32_t volume, std::uint8_t change) {
    // Works in 64 bits and clamps to ±PERIOD_LIMIT only at the end; changes 0 and 8 leave the
    // volume as it is. Volume 40 with change 6 gives 26 (80/3), and with change 14 it gives 60
    // (120>>1).
    std::int64_t v = volume;
    switch (change) {
        case 1:
            v -= 1;
            break;
        case 2:
            v -= 2;
            break;
        case 3:
            v -= 4;
            break;
        case 4:
            v -= 8;
            break;
        case 5:
            v -= 16;
            break;
        case 6:
            v = v * 2 / 3;
            break;
        case 7:
            v >>= 1;
            break;
        case 9:
            v += 1;
            break;
        case 10:
            v += 2;
            break;
        case 11:
            v += 4;
            break;
        case 12:
            v += 8;
            break;
        case 13:
            v += 16;
            break;
        case 14:
            v = (v * 3) >> 1;
            break;
        case 15:
            v *= 2;
            break;
        default:
            break;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -PERIOD_LIMIT, PERIOD_LIMIT));
}

void start_delayed_note(RowContext& row) {
    Channel& channel = row.channel;
    // A delayed note starts here on tick y instead of tick 0: full fade volume, the sample's
    // volume, the note's period and the trigger, volume and frequency flags.
    channel.fadeVolume = 65536;
    channel.volume = row.sample.volume;
    channel.volumeEnvelope.value = channel.volumeEnvelope.value > 9 ? 64 : 0;
    restart_modulation(channel);
    channel.period = channel.notePeriod;
    channel.updateFlags |= UPDATE_TRIGGER | UPDATE_VOLUME | UPDATE_FREQUENCY;
    // The volume column runs after this reset, so nothing it sets is overwritten by the reset.
    volume_column_row(row);
}

void extended_row(RowContext& row) {
    ModulePlayer& player = row.player;
    Channel& channel = row.channel;
    // The high nibble of the parameter picks the Extended sub-effect, and y is its argument.
    const std::uint8_t y = low(row.cell.parameter);
    switch (high(row.cell.parameter)) {
        case FINE_PORTA_UP:
            if (y) channel.finePortaUpMemory = y;
            // E1y and E2y slide once, on tick 0 only, by 4 units per step, each with its own
            // memory; a y of 0 reuses the last value.
            channel.period =
                bounded_period(std::int64_t{channel.period} - 4 * channel.finePortaUpMemory, -PERIOD_LIMIT);
            break;
        case FINE_PORTA_DOWN:
            if (y) channel.finePortaDownMemory = y;
            channel.period =
                bounded_period(std::int64_t{channel.period} + 4 * channel.finePortaDownMemory, -PERIOD_LIMIT);
            break;
        case VIBRATO_WAVEFORM:
            channel.waveforms = static_cast<std::uint8_t>((channel.waveforms & 0xF0) | y);
            break;
        case SET_FINETUNE:
            // The sample keeps it for every later note; the shared silent sample stays as it is.
            if (&row.sample != &emptySample) row.sample.finetune = static_cast<std::int8_t>(y);
            break;
        case PATTERN_LOOP:
            // E60 marks the loop start at the current row. For E6y with y > 0, the first arrival
            // sets the counter to y and each later arrival counts it down, jumping back while it
            // is nonzero. With E62 the counter goes 2 (jump), 1 (jump), 0 (go on), so the section
            // plays three times and the counter is ready for the next loop.
            if (y == 0) {
                channel.loopRow = static_cast<std::uint32_t>(player.row);
                break;
            }
            channel.loopCounter = channel.loopCounter == 0 ? y : static_cast<std::uint8_t>(channel.loopCounter - 1);
            if (channel.loopCounter) player.nextRow = static_cast<std::int32_t>(channel.loopRow);
            break;
        case TREMOLO_WAVEFORM:
            channel.waveforms = static_cast<std::uint8_t>((channel.waveforms & 0x0F) | y << 4);
            break;
        case SET_PANNING_FINE:
            // Maps y 0..15 to panning 0..240 in steps of 16.
            channel.panning = y * 16;
            channel.updateFlags |= UPDATE_PANNING;
            break;
        case FINE_VOLUME_UP:
            // Both directions share one signed memory, and up stores -y so that subtracting it
            // raises the volume; EA0 or EB0 therefore repeats the last fine slide in whichever
            // direction it went.
            if (y) channel.fineVolumeMemory = static_cast<std::int8_t>(-y);
            channel.volume -= channel.fineVolumeMemory;
            break;
        case FINE_VOLUME_DOWN:
            if (y) channel.fineVolumeMemory = static_cast<std::int8_t>(y);
            channel.volume -= channel.fineVolumeMemory;
            break;
        case PATTERN_DELAY:
            // Delays by y rows' worth of ticks: y 2 at speed 6 gives 12 extra ticks.
            player.extraTicks = y * player.speed;
            break;
        default:
            break;
    }
}

}  // namespace

void effect_row(RowContext& row, std::int32_t saved[3], bool& jumped) {
    ModulePlayer& player = row.player;
    Channel& channel = row.channel;
    Voice& voice = *channel.voice;
    const std::uint8_t xy = row.cell.parameter;
    const std::uint8_t x = high(xy), y = low(xy);
    // An order at or beyond the song's length wraps to order 0.
    auto jump_order = [&](std::int32_t order) { player.nextOrder = order >= player.song.length ? 0 : order; };
    switch (row.cell.effect) {
        case PORTA_UP:
        case PORTA_DOWN:
            if (xy) channel.portaMemory = xy;
            break;
        case TONE_PORTA:
        case TONE_PORTA_SLIDE:
            // Effects 3 and 5 share this case: only 3 sets the porta speed and only 5 sets the
            // slide memory. Both make the note the target and clear trigger and frequency, so the
            // note is reached by tone_porta_step on later ticks instead of being played at once.
            if (xy && row.cell.effect == TONE_PORTA) channel.portaSpeed = xy;
            if (xy && row.cell.effect == TONE_PORTA_SLIDE) channel.volumeSlideMemory = xy;
            channel.portaTarget = channel.notePeriod;
            channel.updateFlags &= static_cast<std::uint8_t>(~(UPDATE_TRIGGER | UPDATE_FREQUENCY));
            break;
        case VIBRATO:
            if (x) channel.vibratoSpeed = x;
            if (y) channel.vibratoDepth = y;
            vibrato_step(channel);
            break;
        case VIBRATO_SLIDE:
            if (xy) channel.volumeSlideMemory = xy;
            vibrato_step(channel);
            break;
        case TREMOLO:
            if (x) channel.tremoloSpeed = x;
            if (y) channel.tremoloDepth = y;
            break;
        case SET_PANNING:
            channel.panning = xy;
            channel.updateFlags |= UPDATE_PANNING;
            break;
        case SAMPLE_OFFSET:
            // The offset is in units of 256 (9 0x10 gives 4096), and 0 reuses the last one. An
            // offset at or past the loop's end clears the trigger and puts the voice back at 0;
            // otherwise it becomes the voice's start offset.
            if (xy) channel.sampleOffset = xy * 256u;
            if (std::uint64_t{channel.sampleOffset} >= std::uint64_t{row.sample.loopStart} + row.sample.loopLength) {
                channel.updateFlags &= static_cast<std::uint8_t>(~UPDATE_TRIGGER);
                voice.position = 0;
                voice.positionFraction = 0;
                voice.startOffset = 0;
            } else {
                voice.startOffset = channel.sampleOffset;
            }
            break;
        case VOLUME_SLIDE:
            if (xy) channel.volumeSlideMemory = xy;
            break;
        case POSITION_JUMP:
            jump_order(xy);
            player.nextRow = 0;
            // Setting jumped makes a D later in this row keep B's order and change only the row.
            jumped = true;
            break;
        case SET_VOLUME:
            channel.volume = xy;
            break;
        case PATTERN_BREAK:
            // The parameter is read as two decimal digits: 0x32 gives row 3*10+2 = 32.
            player.nextRow = 10 * x + y;
            if (!jumped) jump_order(player.order + 1);
            break;
        case EXTENDED:
            if (x == NOTE_DELAY) {
                // EDy puts back the period, volume and panning from before the row and clears
                // every flag, so nothing reaches the voice before tick y.
                channel.period = saved[0];
                channel.volume = saved[1];
                channel.panning = saved[2];
                channel.updateFlags = 0;
            } else {
                extended_row(row);
            }
            break;
        case SET_SPEED:
            // Values below 0x20 set ticks per row; 0x20 and above go to set_bpm.
            if (xy < 0x20)
                player.speed = xy;
            else
                set_bpm(player, xy);
            break;
        case SET_GLOBAL_VOLUME:
            player.globalVolume = xy;
            break;
        case GLOBAL_VOLUME_SLIDE:
            if (xy) player.globalVolumeSlideMemory = xy;
            break;
        case ENVELOPE_POSITION:
            // Acts only when the instrument's volume envelope has ENVELOPE_ON.
            if (row.instrument.volumeEnvelope.type & ENVELOPE_ON)
                set_envelope_position(channel, row.instrument.volumeEnvelope, xy);
            break;
        case PANNING_SLIDE:
            if (xy) channel.panningSlideMemory = xy;
            channel.updateFlags |= UPDATE_PANNING;
            break;
        case MULTI_RETRIGGER:
            // Both nibbles are taken only when xy is nonzero, so R00 and T00 reuse the previous
            // pair.
            if (xy) {
                channel.retriggerVolume = x;
                channel.retriggerInterval = y;
            }
            break;
        case TREMOR:
            if (xy) {
                channel.tremorOn = x;
                channel.tremorOff = y;
            }
            tremor_step(channel);
            break;
        case EXTRA_FINE_PORTA:
            // X1y and X2y move by y alone, without the ×4 of E1y and E2y; any other x does
            // nothing.
            if (x == 1) {
                if (y) channel.extraFineUpMemory = y;
                channel.period =
                    bounded_period(std::int64_t{channel.period} - channel.extraFineUpMemory, -PERIOD_LIMIT);
            } else if (x == 2) {
                if (y) channel.extraFineDownMemory = y;
                channel.period =
                    bounded_period(std::int64_t{channel.period} + channel.extraFineDownMemory, -PERIOD_LIMIT);
            }
            break;
        default:
            break;
    }
}

void effect_tick(RowContext& row) {
    ModulePlayer& player = row.player;
    Channel& channel = row.channel;
    const std::uint8_t xy = row.cell.parameter;
    const std::uint8_t x = high(xy), y = low(xy);
    switch (row.cell.effect) {
        case ARPEGGIO: {
            if (!xy) break;
            // Cycles base, +x and +y semitones by tick % 3: tick 4 gives step 1, so +x.
            const int step = player.tick % 3;
            const int n = step == 0 ? 0 : (step == 1 ? x : y);
            if (row.linear()) {
                // In linear mode each semitone is 64 period units here; in Amiga mode the offset
                // is the difference of two table periods at the sample's finetune.
                channel.periodOffset = 64 * n;
            } else {
                const int note = channel.realNote;
                channel.periodOffset =
                    amiga_period(note + n, row.sample.finetune) - amiga_period(note, row.sample.finetune);
            }
            channel.updateFlags |= UPDATE_FREQUENCY;
            break;
        }
        case PORTA_UP:
        case PORTA_DOWN: {
            // Up subtracts from the period, down adds; the lower bound is 1 here against
            // -PERIOD_LIMIT for the fine slides, and periodOffset is zeroed.
            const std::int64_t change = 4 * channel.portaMemory;
            channel.period =
                bounded_period(std::int64_t{channel.period} + (row.cell.effect == PORTA_UP ? -change : change), 1);
            channel.periodOffset = 0;
            channel.updateFlags |= UPDATE_FREQUENCY;
            break;
        }
        case TONE_PORTA:
            tone_porta_step(channel);
            break;
        case VIBRATO:
            vibrato_step(channel);
            break;
        case TONE_PORTA_SLIDE:
            tone_porta_step(channel);
            volume_slide(channel);
            break;
        case VIBRATO_SLIDE:
            vibrato_step(channel);
            volume_slide(channel);
            break;
        case TREMOLO:
            tremolo_step(channel);
            break;
        case VOLUME_SLIDE:
            volume_slide(channel);
            break;
        case EXTENDED:
            if (x == RETRIGGER) {
                // E9y fires on ticks that are multiples of y: at speed 6 with y 3 that is tick 3.
                // A y of 0 is skipped before the modulo.
                if (y && player.tick % y == 0) channel.updateFlags |= UPDATE_TRIGGER | UPDATE_VOLUME | UPDATE_FREQUENCY;
            } else if (x == NOTE_CUT) {
                if (player.tick == y) {
                    channel.volume = 0;
                    channel.updateFlags |= UPDATE_VOLUME;
                }
            } else if (x == NOTE_DELAY) {
                // Before and after tick y every flag is cleared each tick; on tick y the delayed
                // note starts.
                if (player.tick == y)
                    start_delayed_note(row);
                else
                    channel.updateFlags = 0;
            }
            break;
        case GLOBAL_VOLUME_SLIDE: {
            const std::uint8_t memory = player.globalVolumeSlideMemory;
            // Uses the same high-over-low nibble rule as volume_slide.
            if (high(memory))
                player.globalVolume += high(memory);
            else
                player.globalVolume -= low(memory);
            break;
        }
        case PANNING_SLIDE: {
            const std::uint8_t memory = channel.panningSlideMemory;
            // Panning is clamped to 0..255 on both sides.
            if (high(memory))
                channel.panning = std::min(channel.panning + high(memory), 255);
            else
                channel.panning = std::max(channel.panning - low(memory), 0);
            channel.updateFlags |= UPDATE_PANNING;
            break;
        }
        case MULTI_RETRIGGER:
            // Retriggers every retriggerInterval ticks (0 never fires) and changes the volume
            // through retrigger_volume when x is nonzero.
            if (channel.retriggerInterval && player.tick % channel.retriggerInterval == 0) {
                channel.updateFlags |= UPDATE_TRIGGER;
                if (channel.retriggerVolume) {
                    channel.updateFlags |= UPDATE_VOLUME;
                    channel.volume = retrigger_volume(channel.volume, channel.retriggerVolume);
                }
            }
            break;
        case TREMOR:
            tremor_step(channel);
            break;
        default:
            break;
    }
}

}  // namespace music
