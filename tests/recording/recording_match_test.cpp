// The recording check on made-up songs: what a driver that runs dry does
// (silence, then the song goes on) passes; what a late or early refill does
// (another part of the song) fails, and says which way it went.
#include "tests/recording/recording_match.h"

#include <gtest/gtest.h>

#include <vector>

namespace recording {
namespace {

using Frames = std::vector<Frame>;

// 2000 distinct frames, with the song's own silence at frames 100..109.
Frames song() {
    Frames frames(2000);
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<Frame>(i * 2654435761u) | 1u;
    std::fill(frames.begin() + 100, frames.begin() + 110, 0u);
    return frames;
}

Frames part(std::size_t from, std::size_t to) {
    const Frames all = song();
    return Frames(all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to));
}

Frames join(std::initializer_list<Frames> parts) {
    Frames all;
    for (const Frames& frames : parts) all.insert(all.end(), frames.begin(), frames.end());
    return all;
}

Frames silence(std::size_t frames) { return Frames(frames, 0u); }

struct Case {
    const char* what;
    Frames recording;
    Verdict verdict;
    std::size_t songFrames;
    std::size_t dropouts;
    std::size_t droppedFrames;
    std::size_t firstDropout;
    std::ptrdiff_t foundAt;
};

TEST(RecordingMatch, TellsDropoutsFromRefillFaults) {
    const Case cases[] = {
        {"the song after some silence", join({silence(700), part(0, 2000)}), Verdict::MATCHED, 1500, 0, 0, 0, 0},
        {"one dropout", join({part(0, 400), silence(96), part(400, 2000)}), Verdict::MATCHED, 1500, 1, 96, 400, 0},
        {"a dropout inside the song's own silence", join({part(0, 105), silence(30), part(105, 2000)}),
         Verdict::MATCHED, 1500, 1, 30, 110, 0},
        {"two dropouts", join({part(0, 300), silence(5), part(300, 900), silence(7), part(900, 2000)}),
         Verdict::MATCHED, 1500, 2, 12, 300, 0},
        {"an earlier part again: refilled too late", join({part(0, 500), part(300, 2000)}), Verdict::DIFFERS, 500, 0, 0,
         0, -200},
        {"a later part: refilled too early", join({part(0, 500), part(800, 2000)}), Verdict::DIFFERS, 500, 0, 0, 0,
         300},
        {"sound lost across a dropout", join({part(0, 500), silence(50), part(600, 2000)}), Verdict::DIFFERS, 500, 1,
         50, 500, 100},
        {"something else", join({part(0, 500), Frames(200, 7u)}), Verdict::DIFFERS, 500, 0, 0, 0, 0},
        {"too short", part(0, 1200), Verdict::RECORDING_TOO_SHORT, 1200, 0, 0, 0, 0},
        {"nothing heard", silence(3000), Verdict::SILENT, 0, 0, 0, 0, 0},
    };
    const Frames reference = join({silence(44), song()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Match match = match_recording(c.recording, reference, 1500);
        EXPECT_EQ(match.verdict, c.verdict);
        EXPECT_EQ(match.songFrames, c.songFrames);
        EXPECT_EQ(match.dropouts, c.dropouts);
        EXPECT_EQ(match.droppedFrames, c.droppedFrames);
        EXPECT_EQ(match.firstDropout, c.firstDropout);
        EXPECT_EQ(match.foundAt, c.foundAt);
    }
}

// A device opened again plays on from the middle of the song: found there by its first sound.
TEST(RecordingMatch, FindsARecordingThatBeginsInMidSong) {
    const Frames reference = join({silence(44), song()});
    EXPECT_EQ(find_in_reference(join({silence(30), part(1200, 2000)}), reference), 44u + 1200u);
    EXPECT_EQ(find_in_reference(join({silence(30), Frames(100, 7u)}), reference), NOT_FOUND);
    EXPECT_EQ(find_in_reference(part(1990, 2000), reference), NOT_FOUND) << "too little sound to place";
}

TEST(RecordingMatch, NeedsEnoughReference) {
    EXPECT_EQ(match_recording(song(), part(0, 1000), 1500).verdict, Verdict::REFERENCE_TOO_SHORT);
}

}  // namespace
}  // namespace recording
