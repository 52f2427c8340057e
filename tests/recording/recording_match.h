// Checks a recording of the demo's sound against the song as rendered
// offline. A sound driver that runs dry plays silence and then goes on where
// it stopped; a player that refilled its buffer too late or too early would
// instead be heard as another part of the song. So the recording must be the
// song, frame for frame, except for runs of silence the song does not have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace recording {

// One stereo frame of 16-bit samples, the left one in the low half; both
// sides compare as one number and silence is 0.
using Frame = std::uint32_t;

enum class Verdict {
    MATCHED,  // the frames asked for were heard in order
    DIFFERS,  // the recording has something the song has not there
    RECORDING_TOO_SHORT,
    REFERENCE_TOO_SHORT,
    SILENT,  // the recording or the reference has no sound at all
};

struct Match {
    Verdict verdict = Verdict::SILENT;
    // Both counted from each one's first sound.
    std::size_t songFrames = 0;      // of the song heard in order
    std::size_t recordingFrame = 0;  // where the comparison stopped
    std::size_t dropouts = 0;        // runs of silence the song has not
    std::size_t droppedFrames = 0;   // their length in all
    std::size_t firstDropout = 0;    // song frame before which the first one came
    // Where in the song the recording's frames at the difference are found,
    // relative to where they were due (negative: an earlier part); 0 when
    // they are nowhere near.
    std::ptrdiff_t foundAt = 0;
};

// Compares from the first sound of each until `frames` of the song were heard.
Match match_recording(std::span<const Frame> recording, std::span<const Frame> reference, std::size_t frames);

// Where in the reference the recording's first sound begins, for a
// recording that starts in the middle of the song (a sound device opened
// again); NOT_FOUND when its first frames are nowhere in the reference.
inline constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);
std::size_t find_in_reference(std::span<const Frame> recording, std::span<const Frame> reference);

const char* verdict_text(Verdict verdict);

}  // namespace recording
