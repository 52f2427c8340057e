/*
 * Runs an instrument's volume or panning envelope for one channel in 16.16 fixed point, keeping
 * all progress in the channel's EnvelopeState. step_envelope moves one tick: between points it
 * adds a per-tick slope to an accumulator, and at each point it sets up the next segment, applying
 * loop and sustain points. set_envelope_position jumps straight to a tick by interpolating the
 * segment that holds it. restart_envelope rewinds a state for a new note, and fade lowers
 * fadeVolume once per call after key off.
 */
#include "music/envelopes.h"

#include <algorithm>

namespace music {

void step_envelope(Channel& channel, const Instrument& instrument, EnvelopeKind kind) {
    const bool volume = kind == EnvelopeKind::VOLUME;
    const Envelope& envelope = volume ? instrument.volumeEnvelope : instrument.panningEnvelope;
    EnvelopeState& state = volume ? channel.volumeEnvelope : channel.panningEnvelope;
    // The flag is raised before the ended check, so an ended envelope still has its held value
    // applied on every tick.
    channel.updateFlags |= volume ? UPDATE_VOLUME : UPDATE_PANNING;
    if (state.ended) return;
    const int count = envelope.count;
    if (state.point < count) {
        // Between points the accumulator only grows by the slope; on a point's own tick the next
        // segment is set up.
        if (state.tick != envelope.points[state.point].tick) {
            state.accumulator += state.slope;
        } else {
            // At the loop end the state jumps back to the loop start point and its tick, so the
            // segment from loopStart is set up on this same tick.
            if ((envelope.type & ENVELOPE_LOOP) && state.point == envelope.loopEnd) {
                state.point = envelope.loopStart;
                state.tick = envelope.points[state.point].tick;
            }
            const EnvelopePoint& here = envelope.points[state.point];
            state.value = here.value;
            // The last point holds its value for good.
            if (state.point == count - 1) {
                state.ended = 1;
                return;
            }
            // Until key off the sustain point holds: returning skips the tick increment, so the
            // same point is checked again on the next tick.
            if ((envelope.type & ENVELOPE_SUSTAIN) && state.point == envelope.sustain && !channel.keyOff) return;
            const EnvelopePoint& next = envelope.points[state.point + 1];
            state.accumulator = here.value * 65536;
            // Slope in 16.16 per tick. For example, value 64 at tick 0 to value 0 at tick 8 gives
            // (0-64)*65536/8 = -524288, which is -8 per tick. Equal ticks give 0 instead of a
            // division by zero.
            state.slope = next.tick == here.tick ? 0 : (next.value - here.value) * 65536 / (next.tick - here.tick);
            ++state.point;
        }
    }
    ++state.tick;
    state.value = static_cast<std::int32_t>(state.accumulator >> 16);
}

// Lxx: puts the volume envelope at tick t.
void set_envelope_position(Channel& channel, const Envelope& envelope, std::int32_t t) {
    EnvelopeState& state = channel.volumeEnvelope;
    const int count = envelope.count;
    const EnvelopePoint* points = envelope.points;
    int k = 0;
    while (k < count - 1 && t > points[k + 1].tick) ++k;
    // When t lies past the last segment, the envelope ends on the last point's value.
    if (k >= count - 1) {
        state.point = k;
        state.ended = 1;
        state.value = points[count - 1].value;
        return;
    }
    const EnvelopePoint& here = points[k];
    const EnvelopePoint& next = points[k + 1];
    state.ended = 0;
    state.tick = t;
    state.slope = next.tick == here.tick ? 0 : (next.value - here.value) * 65536 / (next.tick - here.tick);
    // For example, here (tick 10, value 40), next (tick 20, value 0) and t 15 give slope -262144
    // and accumulator 2621440 - 1310720 = 1310720, so the value is 20.
    state.accumulator = std::int64_t{here.value} * 65536 + std::int64_t{t - here.tick} * state.slope;
    state.value = static_cast<std::int32_t>(state.accumulator >> 16);
    // point names the segment's end point, the same state step_envelope leaves after setting up a
    // segment.
    state.point = k + 1;
}

// Value and accumulator are left alone; the next step sets them from the first point when that
// point sits at tick 0.
void restart_envelope(EnvelopeState& envelope) {
    envelope.tick = 0;
    envelope.point = 0;
    envelope.slope = 0;
    envelope.ended = 0;
}

void fade(Channel& channel, const Instrument& instrument) {
    // Clamped at 0, so fadeVolume never goes negative.
    channel.fadeVolume = std::max(0, channel.fadeVolume - instrument.fadeout);
}

}  // namespace music
