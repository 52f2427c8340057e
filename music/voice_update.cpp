/*
 * Hands a channel's state to its voice once per tick. Auto-vibrato first adds to the period offset
 * and flags a frequency update. A triggered note then moves the channel onto the other voice of
 * its pair, and the voice the channel is not using is stopped once silent. Finally the flagged
 * volume, panning and frequency are recomputed, with volume and panning both ending in
 * set_targets, which derives the right and left targets.
 */
#include "music/voice_update.h"

#include <algorithm>
#include <cstdlib>

#include "music/periods.h"
#include "music/waveforms.h"

namespace music {
namespace {

// Clamp limit for (volume + offset) × 255 × global volume: 255 × 64 × 64 = 1,044,480.
constexpr std::int32_t MAX_VOLUME_PRODUCT = 255 * 64 * 64;

void auto_vibrato(Channel& channel, const Instrument& instrument) {
    std::int32_t d = instrument.vibratoDepth * auto_vibrato_wave(instrument.vibratoType, channel.vibratoPhase);
    // While the channel's sweep counter is below the instrument's sweep, the depth is scaled by
    // their ratio, so the vibrato fades in. E.g. sweep 4, counter 1: a quarter of the depth.
    if (instrument.vibratoSweep != 0) d = channel.vibratoSweep * d / instrument.vibratoSweep;
    channel.periodOffset += d >> 6;
    channel.vibratoSweep = std::min<std::uint32_t>(channel.vibratoSweep + 1u, instrument.vibratoSweep);
    channel.vibratoPhase = (channel.vibratoPhase + instrument.vibratoRate) % 256;
    channel.updateFlags |= UPDATE_FREQUENCY;
}

// A new note on a sounding voice: the old sound moves on to fade out on the
// partner voice; the current voice starts the new sample from level 0.
void trigger(Channel& channel, const Sample& sample, Voice* voices) {
    Voice* voice = channel.voice;
    if (voice->sample) {
        // Voices pair up by index XOR 1 (6 and 7). The partner takes over the channel's volume,
        // panning, position, step and ramp state and becomes the channel's voice for the new note.
        Voice* partner = voices + ((voice - voices) ^ 1);
        partner->volume = voice->volume;
        partner->panning = voice->panning;
        partner->startOffset = voice->startOffset;
        partner->rightTarget = voice->rightTarget;
        partner->leftTarget = voice->leftTarget;
        partner->position = voice->position;
        partner->stepFraction = voice->stepFraction;
        partner->stepInteger = voice->stepInteger;
        partner->rampKey = voice->rampKey;
        partner->rightRampStep = voice->rightRampStep;
        partner->leftRampStep = voice->leftRampStep;
        // The voice left behind keeps its sample and levels, but its targets drop to 0, so it
        // fades while the partner plays.
        voice->volume = 0;
        voice->rightTarget = 0;
        voice->leftTarget = 0;
        channel.voice = voice = partner;
    }
    voice->sample = &sample;
    voice->positionFraction = 0;
    voice->rightLevel = 0;
    voice->leftLevel = 0;
    voice->rampFramesLeft = 0;
    voice->direction = 0;
    // The new note starts at the start offset carried over, which is then cleared so it applies
    // once.
    voice->position = static_cast<std::int32_t>(voice->startOffset);
    voice->startOffset = 0;
}

// A replaced note that has faded to nothing adds only zeros from then on, and
// nothing but the next new note (which overwrites it) touches its voice
// again: it stops, so that the mixer does not resample silence.
void stop_if_faded(Voice& voice) {
    if (voice.leftLevel == 0 && voice.rightLevel == 0 && voice.leftTarget == 0 && voice.rightTarget == 0)
        voice.sample = nullptr;
}

void set_targets(Voice& voice) {
    voice.rightTarget = voice.volume * voice.panning / 255;
    voice.leftTarget = voice.volume * (255 - voice.panning) / 255;
}

}  // namespace

void update_voice(Channel& channel, const Sample& sample, const Instrument& instrument, const ModulePlayer& player) {
    auto_vibrato(channel, instrument);
    Voice* voices = player.song.voices;
    if (channel.updateFlags & UPDATE_TRIGGER) trigger(channel, sample, voices);
    Voice& voice = *channel.voice;
    // Checks the voice this channel is not using; right after a trigger that is the voice just
    // left.
    stop_if_faded(voices[(channel.voice - voices) ^ 1]);
    if (channel.updateFlags & UPDATE_VOLUME) {
        // (volume + offset) × 255 × global volume is clamped to 0..MAX_VOLUME_PRODUCT, multiplied
        // by the envelope value, then by the fade volume, and shifted right by 35.
        std::int64_t a = (std::int64_t{channel.volume} + channel.volumeOffset) * 255 * player.globalVolume;
        a = a < 0 ? 0 : (a > MAX_VOLUME_PRODUCT ? MAX_VOLUME_PRODUCT : a);
        const std::uint32_t withEnvelope = static_cast<std::uint32_t>(a * channel.volumeEnvelope.value);
        voice.volume = static_cast<std::uint32_t>(
            (std::uint64_t{withEnvelope} * static_cast<std::uint32_t>(channel.fadeVolume)) >> 35);
        set_targets(voice);
    }
    if (channel.updateFlags & UPDATE_PANNING) {
        // Envelope swing shrinks toward the edges. At panning 128 the room is 4, so envelope 0
        // gives 0 and 64 gives 256, clamped to 255. At panning 255 the room is (128 − 127) >> 5 =
        // 0 and the envelope has no effect.
        const std::int32_t room = (128 - std::abs(channel.panning - 128)) >> 5;
        std::int64_t p = channel.panning + std::int64_t{channel.panningEnvelope.value - 32} * room;
        voice.panning = static_cast<std::uint32_t>(p < 0 ? 0 : (p >= 255 ? 255 : p));
        set_targets(voice);
    }
    if (channel.updateFlags & UPDATE_FREQUENCY) {
        const std::uint32_t rate = player.outputRate;
        const std::uint32_t frequency =
            period_frequency(player.song.flags & SONG_LINEAR_PERIODS, channel.period, channel.periodOffset, rate);
        // The step is frequency / rate, with the remainder as a 32-bit fraction. E.g. 22050 Hz at
        // 44100: integer 0, fraction 2^31, half a sample per output frame.
        voice.stepInteger = static_cast<std::int32_t>(frequency / rate);
        voice.stepFraction = static_cast<std::uint32_t>((std::uint64_t{frequency % rate} << 32) / rate);
    }
}

}  // namespace music
