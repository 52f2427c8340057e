// recording_match: is a recording of the demo's sound the song, sample for
// sample, apart from the silences of a sound driver that ran dry?
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "tests/recording/recording_match.h"
#include "tools/cli/cli.h"

namespace {

// Used both to turn SECONDS into a frame count and to turn frame counts back into seconds.
constexpr double RATE = 48000.0;

// Two overloads because foundAt is signed while the counts are size_t. Callers negate a negative
// offset before printing it.
double seconds_of(std::ptrdiff_t frames) { return static_cast<double>(frames) / RATE; }
double seconds_of(std::size_t frames) { return static_cast<double>(frames) / RATE; }

void usage(FILE* to) {
    std::fputs(
        "usage: recording_match [--anywhere] RECORDING REFERENCE SECONDS\n"
        "Both files are raw 16-bit little-endian stereo at 48000 Hz. From the first\n"
        "sound of each, checks that the recording holds SECONDS of the reference in\n"
        "order, sample for sample, allowing only runs of silence between them (where\n"
        "the sound driver ran dry), and says how many there were.\n"
        "  --anywhere  the recording may begin anywhere in the reference, not at its\n"
        "              first sound (a sound device opened again in mid-song)\n"
        "  -h, --help  show this text\n"
        "  --version   show the version\n"
        "Exit status: 0 matched, 1 not, 2 wrong usage or a file cannot be read.\n",
        to);
}

// Appends to `frames` rather than replacing it. Each 4 bytes become one little-endian Frame, and 1
// to 3 trailing bytes are dropped. Byte 3 is widened to Frame before the shift by 24, so that the
// shift is not done in int, where it could overflow. The result is false only when the file cannot
// be opened or a read error occurs; a short file is not an error.
bool read_frames(const char* path, std::vector<recording::Frame>& frames) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    unsigned char bytes[4];
    while (std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes) {
        frames.push_back(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<recording::Frame>(bytes[3]) << 24);
    }
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && cli::is_help(argv[1])) {
        usage(stdout);
        return cli::EXIT_DONE;
    }
    if (argc == 2 && cli::is_version(argv[1])) {
        cli::print_version("recording_match");
        return cli::EXIT_DONE;
    }
    // The flag is recognised only as the first of exactly four arguments. Shifting argv afterwards
    // leaves RECORDING, REFERENCE and SECONDS at positions 1 to 3 in both forms.
    const bool anywhere = argc == 5 && std::strcmp(argv[1], "--anywhere") == 0;
    if (anywhere) {
        --argc;
        ++argv;
    }
    if (argc != 4) {
        usage(stderr);
        return cli::EXIT_USAGE;
    }
    char* end = nullptr;
    const double seconds = std::strtod(argv[3], &end);
    // The *end test rejects trailing text such as "2s". The negated comparison also rejects NaN,
    // and an empty argument parses as 0 and fails the positive test. Values of a day or more are
    // refused.
    if (*end != '\0' || !(seconds > 0 && seconds < 86400)) {
        std::fprintf(stderr, "recording_match: SECONDS must be a positive number, not '%s'\n", argv[3]);
        return cli::EXIT_USAGE;
    }
    std::vector<recording::Frame> heard;
    std::vector<recording::Frame> song;
    // The recording is read before the reference, and the first failure stops the run, reporting
    // errno from the failed open or read.
    for (const auto& [path, frames] : {std::pair{argv[1], &heard}, std::pair{argv[2], &song}}) {
        if (!read_frames(path, *frames)) {
            std::fprintf(stderr, "recording_match: cannot read %s: %s\n", path, std::strerror(errno));
            return cli::EXIT_USAGE;
        }
    }

    // With --anywhere the reference is cut to start at the recording's first sound. That frame is
    // non-zero, so match_recording's own trimming removes nothing more from it.
    std::span<const recording::Frame> from(song);
    if (anywhere) {
        const std::size_t start = recording::find_in_reference(heard, song);
        if (start == recording::NOT_FOUND) {
            std::printf("recording_match: the recording's first sound is nowhere in the song\n");
            return cli::EXIT_FAILED;
        }
        std::printf("recording_match: the recording begins %.3f s into the song\n", seconds_of(start));
        from = from.subspan(start);
    }
    // The fractional frame is truncated: 2.5 s becomes 120000 frames, and 1.00001 s becomes 48000.
    const recording::Match match = recording::match_recording(heard, from, static_cast<std::size_t>(seconds * RATE));
    std::printf("recording_match: %s: %.3f s of the song heard in order", recording::verdict_text(match.verdict),
                seconds_of(match.songFrames));
    if (match.dropouts > 0) {
        std::printf("; the sound ran dry %zu time%s, %.3f s of silence in all, the first %.3f s into the song",
                    match.dropouts, match.dropouts == 1 ? "" : "s", seconds_of(match.droppedFrames),
                    seconds_of(match.firstDropout));
    }
    if (match.verdict == recording::Verdict::DIFFERS) {
        std::printf("; at %.3f s into the recording it plays ", seconds_of(match.recordingFrame));
        // A negative offset means the recording repeated an earlier part of the song, a positive
        // one means it skipped ahead, and 0 means the probe was not found near the place.
        if (match.foundAt < 0) {
            std::printf("the song from %.3f s earlier (a block refilled too late)", seconds_of(-match.foundAt));
        } else if (match.foundAt > 0) {
            std::printf("the song from %.3f s later (a block refilled too early, or sound lost)",
                        seconds_of(match.foundAt));
        } else {
            std::printf("nothing near that place in the song");
        }
    }
    std::printf("\n");
    // Any verdict other than MATCHED, including SILENT and either too-short verdict, exits with
    // EXIT_FAILED.
    return match.verdict == recording::Verdict::MATCHED ? cli::EXIT_DONE : cli::EXIT_FAILED;
}
