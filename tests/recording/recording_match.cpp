/*
 * Compares a recording with a reference frame by frame, each started at its first non-zero frame,
 * and sorts the outcome into a Verdict. match_recording walks both in step and counts runs of zero
 * frames that only the recording has as dropouts. At the first other mismatch it calls locate,
 * which searches the reference around the due place for the recording's next PROBE_FRAMES frames.
 * find_in_reference uses the same probe length to place a recording that starts in mid-song, and
 * verdict_text gives the wording that the command-line tool prints.
 */
#include "tests/recording/recording_match.h"

#include <algorithm>

namespace recording {

namespace {

// How many frames identify a place in the song, and how far around the
// difference to look for them (10 s at 48000 frames a second).
constexpr std::size_t PROBE_FRAMES = 64;
// The window covers due ± SEARCH_FRAMES, so up to 960001 places are tried, each compared over at
// most 64 frames.
constexpr std::size_t SEARCH_FRAMES = 480000;

// When every frame is zero this returns an empty span, and match_recording then keeps its default
// SILENT verdict.
std::span<const Frame> from_first_sound(std::span<const Frame> frames) {
    const auto sound = std::find_if(frames.begin(), frames.end(), [](Frame frame) { return frame != 0; });
    return frames.subspan(static_cast<std::size_t>(sound - frames.begin()));
}

// Where the recording's frames at `at` lie in the song, relative to `due`.
std::ptrdiff_t locate(std::span<const Frame> recording, std::size_t at, std::span<const Frame> song, std::size_t due) {
    // Fewer than 64 frames left after `at`, or a song shorter than the probe, gives 0, the same
    // answer as a probe that is not found.
    if (recording.size() - at < PROBE_FRAMES || song.size() < PROBE_FRAMES) return 0;
    const std::span<const Frame> probe = recording.subspan(at, PROBE_FRAMES);
    // Clamps at 0 so that the unsigned subtraction cannot wrap. The upper bound keeps the whole
    // probe inside the song.
    const std::size_t first = due > SEARCH_FRAMES ? due - SEARCH_FRAMES : 0;
    const std::size_t last = std::min(due + SEARCH_FRAMES, song.size() - PROBE_FRAMES);
    // The scan runs from the earliest place, so it returns the earliest match in the window, not
    // the nearest one. The place `due` itself never matches, because heard[at] differs from
    // song[due] there, so 0 stays free to mean "not found". For example, part(0,500) followed by
    // part(300,2000) fails at due 500, and the probe is found at 300, giving -200.
    for (std::size_t place = first; place <= last; ++place) {
        if (std::equal(probe.begin(), probe.end(), song.begin() + static_cast<std::ptrdiff_t>(place))) {
            return static_cast<std::ptrdiff_t>(place) - static_cast<std::ptrdiff_t>(due);
        }
    }
    return 0;
}

}  // namespace

Match match_recording(std::span<const Frame> recording, std::span<const Frame> reference, std::size_t frames) {
    const std::span<const Frame> heard = from_first_sound(recording);
    const std::span<const Frame> song = from_first_sound(reference);
    Match match;
    // Either side all silence: SILENT, with every count 0.
    if (heard.empty() || song.empty()) return match;
    std::size_t at = 0;
    while (match.songFrames < frames) {
        match.recordingFrame = at;
        // Tested before the end of the recording, so when both run out together the verdict is
        // REFERENCE_TOO_SHORT.
        if (match.songFrames == song.size()) {
            match.verdict = Verdict::REFERENCE_TOO_SHORT;
            return match;
        }
        if (at == heard.size()) {
            match.verdict = Verdict::RECORDING_TOO_SHORT;
            return match;
        }
        // Zero frames of the song's own silence match zero frames here. Take song zeros at
        // 100..109 and 40 recorded zeros: ten are matched, and the remaining 30 count as a dropout
        // before song frame 110.
        if (heard[at] == song[match.songFrames]) {
            ++at;
            ++match.songFrames;
            continue;
        }
        if (heard[at] != 0) {
            match.verdict = Verdict::DIFFERS;
            match.foundAt = locate(heard, at, song, match.songFrames);
            return match;
        }
        // Skips the whole zero run at once. If the run reaches the end of the recording, the next
        // pass reports RECORDING_TOO_SHORT.
        const std::size_t silence = at;
        while (at < heard.size() && heard[at] == 0) ++at;
        if (match.dropouts == 0) match.firstDropout = match.songFrames;
        ++match.dropouts;
        match.droppedFrames += at - silence;
    }
    match.recordingFrame = at;
    match.verdict = Verdict::MATCHED;
    return match;
}

// The reference is not trimmed, so the index includes its leading silence. A song after 44 silent
// frames, heard from its frame 1200, gives 1244.
std::size_t find_in_reference(std::span<const Frame> recording, std::span<const Frame> reference) {
    const std::span<const Frame> heard = from_first_sound(recording);
    if (heard.size() < PROBE_FRAMES) return NOT_FOUND;
    const auto found = std::search(reference.begin(), reference.end(), heard.begin(), heard.begin() + PROBE_FRAMES);
    return found == reference.end() ? NOT_FOUND : static_cast<std::size_t>(found - reference.begin());
}

const char* verdict_text(Verdict verdict) {
    switch (verdict) {
        case Verdict::MATCHED:
            return "the song, sample for sample";
        case Verdict::DIFFERS:
            return "the recording differs from the song";
        case Verdict::RECORDING_TOO_SHORT:
            return "the recording ends too early";
        case Verdict::REFERENCE_TOO_SHORT:
            return "the reference ends too early";
        case Verdict::SILENT:
            return "no sound at all";
    }
    // Reached only for a value outside the five enumerators, since each of them returns inside the
    // switch.
    return "?";
}

}  // namespace recording
