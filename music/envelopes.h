// The volume and panning envelopes of a channel, and the fadeout after key off.
#pragma once

#include <cstdint>

#include "music/song.h"

namespace music {

enum class EnvelopeKind { VOLUME, PANNING };

// Advances the channel's volume or panning envelope by one tick.
void step_envelope(Channel& channel, const Instrument& instrument, EnvelopeKind kind);

// Lxx: puts the channel's volume envelope at tick t.
void set_envelope_position(Channel& channel, const Envelope& envelope, std::int32_t t);

// Back to the first point, running.
void restart_envelope(EnvelopeState& envelope);

// One tick of the instrument's fadeout on a released note.
void fade(Channel& channel, const Instrument& instrument);

}  // namespace music
