// Walks the song tick by tick: which row and order play next, and the pass
// over the channels on each tick.
#include "music/flow.h"

#include <utility>

#include "music/effect_steps.h"
#include "music/effects.h"
#include "music/envelopes.h"
#include "music/periods.h"
#include "music/voice_update.h"
#include "music/volume_column.h"

namespace music {
namespace {

// Orders index the pattern table; the loader sizes that table to cover the highest order entry.
const Pattern& current_pattern(const ModulePlayer& player) {
    return player.song.patterns[player.song.orders[player.order]];
}

const Instrument& channel_instrument(const ModulePlayer& player, const Channel& channel) {
    return player.song.instruments[channel.instrument];
}

// A note mapped to no sample, or to an empty slot, plays the shared emptySample, so callers always
// get a reference.
Sample& channel_sample(const Instrument& instrument, const Channel& channel) {
    std::uint8_t number = instrument.sampleMap[channel.note];
    if (number < SAMPLES_PER_INSTRUMENT && instrument.samples[number]) return *instrument.samples[number];
    return emptySample;
}

void release(Channel& channel) {
    // keyOff counts releases and stops at 255; it never wraps back to 0, which elsewhere means the
    // note is still held.
    if (channel.keyOff < 255) ++channel.keyOff;
}

// Handles tick 0 of a row for every channel in turn. It reads the cell and applies the note and
// instrument, then the volume column, key off, envelopes, fadeout and row effects, and last pushes
// the result to the voice.
void process_row(ModulePlayer& player) {
    const Pattern& pattern = current_pattern(player);
    if (!pattern.cells) return;
    const bool linear = player.song.flags & SONG_LINEAR_PERIODS;
    bool jumped = false;
    for (std::int32_t c = 0; c < player.song.channelCount; ++c) {
        Channel& channel = player.song.channels[c];
        const Cell& cell = pattern.cells[player.row * player.song.channelCount + c];
        // With tone portamento the instrument and note stay as they are; a note only sets
        // notePeriod as the slide's target while period keeps sliding.
        const bool tonePorta = cell.effect == TONE_PORTA || cell.effect == TONE_PORTA_SLIDE;
        const bool hasNote = cell.note >= 1 && cell.note <= NOTE_COUNT;
        if (!tonePorta) {
            if (cell.instrument) channel.instrument = static_cast<std::uint8_t>(cell.instrument - 1);
            if (hasNote) channel.note = static_cast<std::uint8_t>(cell.note - 1);
        }
        const Instrument& instrument = channel_instrument(player, channel);
        Sample& sample = channel_sample(instrument, channel);
        RowContext row{player, channel, cell, instrument, sample};
        // Period, volume and panning as they were before this row changed them, handed to
        // effect_row.
        std::int32_t saved[3] = {channel.period, channel.volume, channel.panning};

        // When tremolo stops, its last offset is folded into the volume.
        if (cell.effect != TREMOLO && channel.lastEffect == TREMOLO) channel.volume += channel.volumeOffset;
        channel.lastEffect = cell.effect;
        channel.volumeOffset = 0;
        channel.periodOffset = 0;
        // Each row starts from a fresh flag set that always sends frequency and volume.
        channel.updateFlags = UPDATE_FREQUENCY | UPDATE_VOLUME;

        if (hasNote) {
            // The period comes from the real note as it is (it may be below
            // 0); the channel keeps it as a byte.
            const int realNote = cell.note - 1 + sample.relativeNote;
            channel.realNote = static_cast<std::uint8_t>(realNote);
            const std::int32_t period = note_period(linear, realNote, sample.finetune);
            channel.notePeriod = period;
            if (!tonePorta) channel.period = period;
            channel.updateFlags |= UPDATE_TRIGGER;
        }
        if (cell.instrument) {
            channel.volume = sample.volume;
            channel.panning = sample.panning;
            // A new instrument starts the volume envelope value at 64, the panning envelope value
            // at 32 and fadeVolume at 65536.
            channel.volumeEnvelope.value = 64;
            channel.panningEnvelope.value = 32;
            channel.fadeVolume = 65536;
            restart_modulation(channel);
            channel.updateFlags |= UPDATE_VOLUME | UPDATE_PANNING;
        }
        volume_column_row(row);
        // A note of NOTE_KEY_OFF or above and the key-off effect both release the note before the
        // envelopes step, so a sustain point can let go on this same tick.
        if (cell.note >= NOTE_KEY_OFF || cell.effect == KEY_OFF) release(channel);
        if (instrument.volumeEnvelope.type & ENVELOPE_ON)
            step_envelope(channel, instrument, EnvelopeKind::VOLUME);
        else if (channel.keyOff)
            channel.volumeEnvelope.value = 0;
        if (instrument.panningEnvelope.type & ENVELOPE_ON) step_envelope(channel, instrument, EnvelopeKind::PANNING);
        if (channel.keyOff) fade(channel, instrument);
        effect_row(row, saved, jumped);
        update_voice(channel, sample, instrument, player);
    }
}

// Handles the ticks after the first of a row. The same cell is read again for its running effects,
// and the flags start empty, so only what changes on this tick is sent.
void process_tick(ModulePlayer& player) {
    const Pattern& pattern = current_pattern(player);
    if (!pattern.cells) return;
    for (std::int32_t c = 0; c < player.song.channelCount; ++c) {
        Channel& channel = player.song.channels[c];
        const Cell& cell = pattern.cells[player.row * player.song.channelCount + c];
        const Instrument& instrument = channel_instrument(player, channel);
        Sample& sample = channel_sample(instrument, channel);
        RowContext row{player, channel, cell, instrument, sample};
        channel.volumeOffset = 0;
        channel.periodOffset = 0;
        channel.updateFlags = 0;
        if (instrument.volumeEnvelope.type & ENVELOPE_ON) step_envelope(channel, instrument, EnvelopeKind::VOLUME);
        if (instrument.panningEnvelope.type & ENVELOPE_ON) step_envelope(channel, instrument, EnvelopeKind::PANNING);
        if (channel.keyOff) {
            fade(channel, instrument);
            channel.updateFlags |= UPDATE_VOLUME;
        }
        volume_column_tick(row);
        effect_tick(row);
        update_voice(channel, sample, instrument, player);
    }
}

// Takes the pending order and row, or the caller's jump to row 0 of an order;
// a row beyond its pattern (a break, loop or jump aimed too far) becomes row 0.
void enter_row(ModulePlayer& player) {
    // Each pending value is taken and reset to -1, so it applies only once.
    std::int32_t order = std::exchange(player.nextOrder, -1);
    std::int32_t row = std::exchange(player.nextRow, -1);
    // A jump request overrides any pending order and restarts at row 0; exchange takes it only
    // once.
    const std::int32_t jump = player.jumpOrder.exchange(-1, std::memory_order_relaxed);
    if (jump >= 0) {
        order = jump;
        row = 0;
    }
    // An order beyond the song's length falls back to order 0.
    if (order >= 0) player.order = order < player.song.length ? order : 0;
    if (row >= 0) player.row = row;
    if (player.row >= current_pattern(player).rows) player.row = 0;
}

// After a row that set no jump: the next row, the next order, or the end.
// False when the song ends here.
bool advance(ModulePlayer& player, bool& restarted) {
    const std::int16_t rows = static_cast<std::int16_t>(current_pattern(player).rows);
    if (player.row + 1 < rows) {
        player.nextRow = player.row + 1;
        return true;
    }
    if (player.order + 1 < player.song.length) {
        player.nextOrder = player.order + 1;
    } else {
        // With noLoop the song ends after the last order. Otherwise it continues at
        // restartPosition, or at 0 when that lies beyond the order list.
        if (player.noLoop) return false;
        const std::int32_t restart = player.song.restartPosition;
        player.nextOrder = restart < player.song.length ? restart : 0;
        restarted = true;
    }
    player.nextRow = 0;
    return true;
}

// The frames of the tick about to start at the output rate: samplesPerTick
// frames of TIMING_RATE scaled, with the remainder carried into later ticks
// so that a song lasts as long at every rate.
std::int32_t tick_frames(ModulePlayer& player) {
    // For example, if samplesPerTick*outputRate is 2.5 TIMING_RATE, ticks get 2, 3, 2, 3 frames as
    // the carry alternates between 0.5 TIMING_RATE and 0.
    const std::uint64_t scaled = std::uint64_t{player.samplesPerTick} * player.outputRate + player.tickCarry;
    player.tickCarry = static_cast<std::uint32_t>(scaled % TIMING_RATE);
    return static_cast<std::int32_t>(scaled / TIMING_RATE);
}

}  // namespace

// At tick 0 the pending row is entered, the row watch may end the song, and the row is processed.
// Only if nothing set nextRow does advance pick the next row. Its wrap flag is kept in
// player.restarted, so the watch hears of it on the row that follows.
void sequencer_tick(ModulePlayer& player) {
    if (player.tick != 0) {
        process_tick(player);
    } else {
        enter_row(player);
        const bool restarted = player.restarted;
        player.restarted = false;
        if (restarted) ++player.passes;
        // Returning false from the watch ends the song before this row plays.
        if (player.rowWatch && !player.rowWatch(player.rowWatchContext, player, restarted)) {
            player.songEnded = 1;
            return;
        }
        process_row(player);
        // nextRow is still -1 unless processing the row set it.
        if (player.nextRow == -1) {
            bool wrapped = false;
            if (!advance(player, wrapped)) {
                player.songEnded = 1;
                return;
            }
            player.restarted = wrapped;
        }
    }
    // render_frames mixes this many frames before it calls here again.
    player.samplesLeftInTick = tick_frames(player);
    // extraTicks lengthens only the current row and is cleared when the row ends.
    if (++player.tick >= player.speed + player.extraTicks) {
        player.tick = 0;
        player.extraTicks = 0;
    }
}

}  // namespace music
