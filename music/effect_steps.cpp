/*
 * Per-tick steps of one channel that are shared by the effect and volume-column code. Each step
 * reads the channel's remembered speeds, depths or slide memory, changes its period, volume or
 * their offsets, and sets the update flag that carries the change to the voice. restart_modulation
 * resets envelopes and modulation state when a note starts again.
 */
#include "music/effect_steps.h"

#include "music/envelopes.h"
#include "music/row_context.h"
#include "music/waveforms.h"

namespace music {

void restart_modulation(Channel& channel) {
    restart_envelope(channel.volumeEnvelope);
    restart_envelope(channel.panningEnvelope);
    channel.vibratoSweep = 0;
    channel.vibratoPhase = 0;
    channel.keyOff = 0;
    // The high nibble of waveforms is the tremolo waveform and the low nibble the vibrato one; a
    // value of 4 or more keeps that position running across notes.
    if (high(channel.waveforms) < 4) channel.tremoloPosition = 0;
    if (low(channel.waveforms) < 4) channel.vibratoPosition = 0;
}

void volume_slide(Channel& channel) {
    std::uint8_t memory = channel.volumeSlideMemory;
    // A nonzero high nibble slides up and wins over the low nibble: memory 0x35 adds 3, and 0x05
    // subtracts 5.
    if (high(memory))
        channel.volume += high(memory);
    else
        channel.volume -= low(memory);
    channel.updateFlags |= UPDATE_VOLUME;
}

void tone_porta_step(Channel& channel) {
    channel.updateFlags |= UPDATE_FREQUENCY;
    // The step is 4 units per speed, and an overshoot lands exactly on the target: period 100,
    // target 90 and speed 4 give a step of 16, which is more than the distance of 10, so the
    // period becomes 90.
    const std::int64_t distance = std::int64_t{channel.period} - channel.portaTarget;
    const std::int64_t speed = 4 * channel.portaSpeed;
    if (distance > 0)
        channel.period = distance - speed < 0 ? channel.portaTarget : channel.period - static_cast<std::int32_t>(speed);
    else
        channel.period = distance + speed > 0 ? channel.portaTarget : channel.period + static_cast<std::int32_t>(speed);
}

void vibrato_step(Channel& channel) {
    std::int32_t value = waveform_value(channel.vibratoPosition, low(channel.waveforms) & 3, channel.vibratoDepth);
    // The position wraps at 64: position 60 with speed 8 becomes 4.
    channel.vibratoPosition = static_cast<std::uint8_t>((channel.vibratoPosition + channel.vibratoSpeed) % 64);
    // Vibrato writes periodOffset, not period, so the base period is left as it was.
    channel.periodOffset = value >> 1;
    channel.updateFlags |= UPDATE_FREQUENCY;
}

void tremolo_step(Channel& channel) {
    std::int32_t value = waveform_value(channel.tremoloPosition, high(channel.waveforms) & 3, channel.tremoloDepth);
    channel.tremoloPosition = static_cast<std::uint8_t>((channel.tremoloPosition + channel.tremoloSpeed) % 64);
    channel.volumeOffset = value;
    channel.updateFlags |= UPDATE_VOLUME;
}

void tremor_step(Channel& channel) {
    channel.updateFlags |= UPDATE_VOLUME;
    const std::uint8_t counter = channel.tremorCounter;
    // The volume is cancelled once the counter passes tremorOn, and the counter runs 0..on+off+1
    // before it restarts: with on 2 and off 3, the ticks at counter 3..6 are muted.
    if (counter > channel.tremorOn) channel.volumeOffset = -channel.volume;
    const auto cycle = static_cast<std::uint8_t>(channel.tremorOn + channel.tremorOff);
    channel.tremorCounter = counter > cycle ? 0 : static_cast<std::uint8_t>(counter + 1);
}

}  // namespace music
