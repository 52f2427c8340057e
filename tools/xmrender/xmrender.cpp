// xmrender: plays an XM module offline through the player's engine and
// writes exactly the blocks it produced to a WAV file.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "music/engine.h"
#include "platform/stop_request.h"
#include "tools/cli/cli.h"
#include "tools/cli/file_checks.h"
#include "tools/cli/options.h"
#include "tools/cli/progress.h"
#include "tools/xmrender/pass_counter.h"
#include "tools/xmrender/sound_file.h"

namespace {

constexpr const char* HELP =
    "usage: xmrender [--loops N | --seconds S] [--volume L] [--rate HZ] [--max-seconds M] SONG OUT\n"
    "Renders an XM module to a sound file (16-bit stereo, 48000 Hz unless --rate says) with the player's own\n"
    "mixing.\n"
    "\n"
    "  SONG            an XM file, or @ID for raw-data resource ID of this program (@100: the demo's song)\n"
    "  OUT             the file to write, never the song itself, in the format its name ends in:\n"
    "                  OUT.wav (PCM), OUT.flac (lossless) or OUT.ogg (Vorbis); - writes a WAV\n"
    "                  to standard output (a pipe gets a streaming header whose sizes read 0xFFFFFFFF)\n"
    "  --loops N       play the song once and then N more passes, N from 0 to 1000000 (default 0);\n"
    "                  a return to the restart position or to a row already played ends a pass\n"
    "  --seconds S     render exactly S seconds, S above 0 up to 10000000, looping as the demo does\n"
    "  --volume L      master volume level from 0 to 25 (default 25, unity)\n"
    "  --rate HZ       frames per second, a whole number from 8000 to 192000 (default 48000); every rate\n"
    "                  gives the song the same length and pitch\n"
    "  --max-seconds M stop any render after M seconds, M from 0 to 10000000 (default 3600)\n"
    "  -h, --help      show this text\n"
    "  --version       show the version\n"
    "\n"
    "Options take their value as --name VALUE or --name=VALUE; -- ends the options.\n"
    "A WAV longer than its header can count (4 GiB, about 6 h 12 min) is written as RF64.\n"
    "Ctrl-C stops the render and leaves a valid file with what was rendered; a second Ctrl-C\n"
    "ends it at once.\n"
    "Prints one summary line (on standard error when the WAV goes to standard output).\n"
    "Exit status: 0 done, 1 failure (unreadable or refused song, write error, interrupted), 2 wrong usage.\n";

// Each option here takes a value, given as --name VALUE or --name=VALUE.
const cli::Tool TOOL = {
    "xmrender",
    HELP,
    {{"--loops", true}, {"--seconds", true}, {"--volume", true}, {"--rate", true}, {"--max-seconds", true}}};

struct Options {
    long loops = 0;
    // -1 means --seconds was not given; main tests seconds >= 0 to choose a timed render over one
    // counted in passes.
    double seconds = -1;
    long volume = 25;
    std::uint32_t rate = music::DEFAULT_RATE;
    // One hour by default; this bounds every render, whether timed or counted in passes.
    double maxSeconds = 3600;
    const char* song = nullptr;
    const char* out = nullptr;
    // Set by parse from OUT's extension; it is not null once parse returns 0.
    const SoundFormat* format = nullptr;
};

// The option's value as a number from `lowest` to `highest`; false, said on stderr, when it is not.
bool read_number(const cli::Given& given, double lowest, double highest, double& value) {
    const std::string text(given.value);
    char* end = nullptr;
    // The whole text must be used up, so "5s" or an empty value fails; "nan" fails the range test,
    // because every comparison with it is false.
    value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() && *end == '\0' && value >= lowest && value <= highest) return true;
    char range[64];
    // For example, "--volume x" gives "--volume wants a number from 0 to 25, not 'x'"; %.15g
    // prints 1e7 as 10000000.
    std::snprintf(range, sizeof range, "a number from %.15g to %.15g", lowest, highest);
    cli::usage_error(TOOL.name, std::string(given.name) + " wants " + range + ", not '" + text + "'");
    return false;
}

// 0 when the options are usable, else the exit code.
int parse(int argc, char** argv, Options& options) {
    cli::CommandLine line;
    if (!cli::read_command_line(argc, argv, TOOL, line)) return cli::EXIT_USAGE;
    for (const cli::Given& given : line.options) {
        double value = 0;
        if (given.name == "--loops") {
            if (!read_number(given, 0, 1000000, value)) return cli::EXIT_USAGE;
            // Fractions are cut off: --loops 2.7 plays 2 more passes.
            options.loops = static_cast<long>(value);
        } else if (given.name == "--seconds") {
            // read_number lets 0 through, so zero is refused just below, with its own message.
            if (!read_number(given, 0, 1e7, value)) return cli::EXIT_USAGE;
            if (value <= 0)
                return cli::usage_error(TOOL.name,
                                        "--seconds wants a number above 0, not '" + std::string(given.value) + "'");
            options.seconds = value;
        } else if (given.name == "--volume") {
            if (!read_number(given, 0, 25, value)) return cli::EXIT_USAGE;
            options.volume = static_cast<long>(value);
        } else if (given.name == "--rate") {
            if (!read_number(given, music::LOWEST_RATE, music::HIGHEST_RATE, value)) return cli::EXIT_USAGE;
            // The round trip through uint32 catches a fraction: 44100.5 comes back as 44100,
            // differs, and is refused.
            if (value != static_cast<double>(static_cast<std::uint32_t>(value)))
                return cli::usage_error(TOOL.name, "--rate wants a whole number of frames per second, not '" +
                                                       std::string(given.value) + "'");
            options.rate = static_cast<std::uint32_t>(value);
        } else if (!read_number(given, 0, 1e7, options.maxSeconds)) {
            return cli::EXIT_USAGE;
        }
    }
    // Checked after the loop, so both values have already passed their own checks before this
    // refusal.
    if (line.has("--loops") && line.has("--seconds"))
        return cli::usage_error(TOOL.name, "--loops and --seconds exclude each other");
    if (line.operands.size() != 2)
        return cli::usage_error(
            TOOL.name, "wants a song and an output file, got " + std::to_string(line.operands.size()) + " names");
    options.song = line.operands[0].data();
    options.out = line.operands[1].data();
    // Standard output too may be the song, opened by the shell (1<>song.xm).
    std::error_code error;
    const bool toStdout = std::strcmp(options.out, "-") == 0;
    // With the error_code form, a failure such as an OUT not yet created, or an @ID song that
    // names no file, returns false instead of throwing, and the check passes.
    if (std::filesystem::equivalent(options.song, toStdout ? "/dev/stdout" : options.out, error))
        return cli::usage_error(TOOL.name, std::string("will not write over the song being read: ") +
                                               (toStdout ? "- (standard output)" : options.out));
    options.format = sound_format_for(options.out);
    if (options.format == nullptr)
        return cli::usage_error(TOOL.name, std::string("the output's name must end in ") + sound_extensions() +
                                               ", not '" + options.out + "'");
    return 0;
}

// Loads the song: a file, or @ID, a resource of this program. Null, with the
// reason said on stderr, when it cannot.
music::Engine* load(const char* song, const music::EngineOptions& options) {
    music::PlayError error{};
    music::Engine* engine = nullptr;
    if (song[0] == '@') {
        char* end = nullptr;
        long id = std::strtol(song + 1, &end, 10);
        // @0 to @65535 are accepted; on overflow strtol returns LONG_MAX, which the upper bound
        // refuses.
        if (end == song + 1 || *end != '\0' || id < 0 || id > 65535) {
            std::fprintf(stderr, "xmrender: %s: not a resource id (@0..@65535)\n", song);
            return nullptr;
        }
        engine = music::engine_from_resource(static_cast<int>(id), options, error);
    } else {
        engine = music::engine_from_file(song, options, error);
    }
    // error.text is read only when no engine came back.
    if (engine == nullptr) std::fprintf(stderr, "xmrender: %s: %s\n", song, error.text);
    return engine;
}

// The song's title without the blanks that pad it to 20 characters.
std::string title(const music::SongFacts& song) {
    std::string name(song.name);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    return name;
}

// How the render ended, in words.
std::string how_it_ended(const PassCounter& counter, long loops, bool timed, bool songEnded, bool capped,
                         double maxSeconds) {
    // A pass end comes first: the render stopped at a repeat after loops + 1 passes, so loops 2
    // reads "played 3 times through".
    if (counter.ended) {
        const long passes = loops + 1;
        const std::string times = passes == 1 ? "once" : passes == 2 ? "twice" : std::to_string(passes) + " times";
        return "played " + times + " through; the song repeats from order " + std::to_string(counter.endOrder) +
               ", row " + std::to_string(counter.endRow);
    }
    if (songEnded) return "the song ended";
    if (capped) {
        char text[96];
        std::snprintf(text, sizeof text, "stopped at the --max-seconds limit of %g s", maxSeconds);
        return text;
    }
    // A timed render that neither ended nor hit the limit has run its --seconds; any other case
    // gets no words.
    return timed ? "looping as the demo does" : "";
}

}  // namespace

int main(int argc, char** argv) {
    cli::check_stdout_at_exit(TOOL.name);
    Options options;
    if (int status = parse(argc, argv, options)) return status;

    // Only files are checked here; an @ID is checked by load.
    if (options.song[0] != '@') {
        if (const char* problem = cli::input_kind_problem(cli::input_kind(options.song)))
            return cli::failure(TOOL.name, std::string(options.song) + ": " + problem);
        if (const std::string reason = cli::unreadable_reason(options.song); !reason.empty())
            return cli::failure(TOOL.name, std::string(options.song) + ": " + reason);
    }
    music::EngineOptions engineOptions;
    engineOptions.volume = static_cast<std::uint32_t>(options.volume);
    engineOptions.rate = options.rate;
    music::Engine* engine = load(options.song, engineOptions);
    if (engine == nullptr) return cli::EXIT_FAILED;
    const music::SongFacts song = music::engine_song_facts(*engine);
    // The copy outlives engine_destroy below and is used in the summary line.
    const std::string songTitle = title(song);  // the name lives in the engine
    if (song.bytesMissing != 0)
        std::fprintf(stderr, "xmrender: %s: the module is cut short by %llu bytes; they play as silence\n",
                     options.song, static_cast<unsigned long long>(song.bytesMissing));

    PassCounter counter;
    counter.passesLeft = options.loops;
    const bool timed = options.seconds >= 0;
    // Timed renders ignore passes: without the watch, counter.ended stays false and the song loops
    // until the frame count is reached.
    if (!timed) watch_passes(*engine, counter);
    const double rate = music::engine_rate(*engine);
    // For example, --max-seconds 3600 at 48000 Hz gives 172800000 frames.
    const auto maxFrames = static_cast<std::uint64_t>(options.maxSeconds * rate);
    if (timed && options.seconds > options.maxSeconds)
        std::fprintf(stderr, "xmrender: --seconds %g is above --max-seconds %g: rendering %g s\n", options.seconds,
                     options.maxSeconds, options.maxSeconds);
    // For example, --seconds 2.5 at 44100 Hz gives 110250 frames: rounded to the nearest frame and
    // never more than maxFrames.
    const std::uint64_t wanted =
        timed ? std::min(static_cast<std::uint64_t>(options.seconds * rate + 0.5), maxFrames) : maxFrames;
    const bool toStdout = std::strcmp(options.out, "-") == 0;

    SoundFile output;
    // wanted is the most frames that can follow, so a WAV becomes RF64 only when that many frames
    // could overflow its header.
    if (!sound_open(output, options.out, *options.format, wanted, options.rate)) {
        std::fprintf(stderr, "xmrender: cannot write %s: %s\n", options.out, output.error.c_str());
        music::engine_destroy(engine);
        return cli::EXIT_FAILED;
    }
    platform::catchStopRequests();

    // About one and a half seconds of sound between header updates and progress lines.
    constexpr unsigned BLOCKS_PER_UPDATE = 64;
    std::uint64_t frames = 0;
    cli::ProgressLine progress(TOOL.name);
    // For a render counted in passes: the passes finished plus the share of orders played in the
    // current one. For example, with loops 1, still in the first pass at order 5 of 10: (0 + 0.5)
    // / 2 = 0.25.
    auto fraction = [&] {
        if (timed) return static_cast<double>(frames) / static_cast<double>(std::max<std::uint64_t>(wanted, 1));
        const double passes = static_cast<double>(options.loops - counter.passesLeft) +
                              static_cast<double>(music::engine_order(*engine)) / std::max(1u, song.orders);
        return passes / static_cast<double>(options.loops + 1);
    };
    // Whole blocks, as the live player fills them: a block the song ends
    // inside is left out. At other rates than 48000 Hz the blocks last as
    // long (their frames rounded, the fractions carried), so that the song
    // keeps its length.
    std::vector<std::int16_t> out(2 *
                                  (std::uint64_t{music::BLOCK_FRAMES} * music::HIGHEST_RATE / music::DEFAULT_RATE + 1));
    // Frames the engine produced, in whole blocks; this can run ahead of frames, which counts only
    // what was written.
    std::uint64_t rendered = 0;
    for (std::uint64_t blocks = 1; frames < wanted && !platform::stopRequested(); ++blocks) {
        // The size comes from running totals, so fractions carry over: the block ends at blocks ×
        // BLOCK_FRAMES × rate / 48000 frames, minus what was already rendered. Sizes may then
        // differ by one frame from block to block, but the total never drifts by a whole frame.
        const auto size =
            static_cast<std::uint32_t>(blocks * music::BLOCK_FRAMES * options.rate / music::DEFAULT_RATE - rendered);
        // A short return ends the loop before any of that block is written.
        if (music::engine_render(*engine, out.data(), size) < size) break;
        rendered += size;
        // The last block is cut to land exactly on wanted: if 300 frames are still wanted and size
        // is larger, only 300 are written.
        const std::uint64_t take = std::min<std::uint64_t>(size, wanted - frames);
        // A write error stops the render; sound_finish below reports output.error.
        if (!sound_append(output, out.data(), take)) break;
        frames += take;
        if (blocks % BLOCKS_PER_UPDATE == 0) sound_sync(output);
        progress.update(fraction(), [&] {
            char words[64];
            std::snprintf(words, sizeof words, "%.1f s rendered", static_cast<double>(frames) / rate);
            return std::string(words);
        });
    }
    const double wallSeconds = progress.elapsed();
    progress.clear();
    const bool stoppedByUser = platform::stopRequested();
    const bool songEnded = music::engine_ended(*engine);
    // The limit counts only when the frames ran out with no pass end and no song end; a --seconds
    // render that reached a wanted below maxFrames is not capped.
    const bool capped = frames >= maxFrames && !counter.ended && !songEnded;
    // Destroyed before the file is finished; songEnded and the song's facts were read above.
    music::engine_destroy(engine);

    // Reports the first error of any step, including a failed append that ended the loop early.
    if (!sound_finish(output)) {
        std::fprintf(stderr, "xmrender: cannot write %s: %s\n", options.out, output.error.c_str());
        if (toStdout) std::clearerr(stdout);  // said here, with its reason: not again at exit
        return cli::EXIT_FAILED;
    }

    const double seconds = static_cast<double>(frames) / rate;
    std::string ended = stoppedByUser
                            ? "interrupted"
                            : how_it_ended(counter, options.loops, timed, songEnded, capped, options.maxSeconds);
    // With WAV data on standard output, the summary goes to stderr so that it does not mix into
    // the samples.
    std::fprintf(toStdout ? stderr : stdout,
                 "\"%s\": %d channels, %u patterns, %u instruments; %.2f s rendered%s%s, %.0fx realtime%s%s\n",
                 songTitle.c_str(), song.channels, song.patterns, song.instruments, seconds,
                 output.rf64 ? " as RF64" : "", toStdout ? "" : (std::string(" to ") + options.out).c_str(),
                 wallSeconds > 0 ? seconds / wallSeconds : 0.0, ended.empty() ? "" : "; ", ended.c_str());
    // An interrupted render still leaves a finished file, yet exits with status 1.
    return stoppedByUser ? cli::EXIT_FAILED : cli::EXIT_DONE;
}
