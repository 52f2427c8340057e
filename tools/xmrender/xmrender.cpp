// xmrender: plays an XM module offline through the player's engine and
// writes exactly the blocks it produced to a WAV file.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "music/engine.h"
#include "tools/cli/cli.h"
#include "tools/cli/file_checks.h"
#include "tools/xmrender/pass_counter.h"
#include "tools/xmrender/wav.h"

namespace {

constexpr const char* USAGE = "usage: xmrender [--loops N | --seconds S] [--volume L] [--max-seconds M] SONG OUT.wav\n";

constexpr const char* HELP =
    "Renders an XM module to a WAV file (16-bit stereo PCM, 48000 Hz) with the player's own mixing.\n"
    "\n"
    "  SONG            an XM file, or @ID for raw-data resource ID of this program (@100: the demo's song)\n"
    "  OUT.wav         the WAV file to write, never the song itself; - writes to standard output\n"
    "                  (a pipe gets a streaming header whose sizes read 0xFFFFFFFF)\n"
    "  --loops N       play the song once and then N more passes, N from 0 to 1000000 (default 0);\n"
    "                  a return to the restart position or to a row already played ends a pass\n"
    "  --seconds S     render exactly S seconds, S above 0 up to 10000000, looping as the demo does\n"
    "  --volume L      master volume level from 0 to 25 (default 25, unity)\n"
    "  --max-seconds M stop any render after M seconds, M from 0 to 10000000 (default 3600)\n"
    "  -h, --help      show this text\n"
    "  --version       show the version\n"
    "\n"
    "A render longer than a WAV header can count (4 GiB, about 6 h 12 min) is written as RF64.\n"
    "Ctrl-C stops the render and leaves a valid file with what was rendered.\n"
    "Prints one summary line (on standard error when the WAV goes to standard output).\n"
    "Exit status: 0 done, 1 failure (unreadable or refused song, write error, interrupted), 2 wrong usage.\n";

struct Options {
    long loops = 0;
    bool loopsGiven = false;
    double seconds = -1;
    long volume = 25;
    double maxSeconds = 3600;
    const char* song = nullptr;
    const char* out = nullptr;
};

bool parse_number(const char* text, double lowest, double highest, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= lowest && value <= highest;
}

// 0 when the options are usable, else the exit code.
int parse(int argc, char** argv, Options& options) {
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (cli::is_help(arg)) {
            std::fputs(USAGE, stdout);
            std::fputs(HELP, stdout);
            std::exit(cli::EXIT_DONE);
        }
        if (cli::is_version(arg)) {
            cli::print_version("xmrender");
            std::exit(cli::EXIT_DONE);
        }
        double value = 0;
        auto number = [&](double lowest, double highest) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "xmrender: %s needs a value\n", arg.c_str());
                return false;
            }
            if (!parse_number(argv[++i], lowest, highest, value)) {
                std::fprintf(stderr, "xmrender: %s wants a number from %.15g to %.15g, not '%s'\n", arg.c_str(), lowest,
                             highest, argv[i]);
                return false;
            }
            return true;
        };
        if (arg == "--loops") {
            if (!number(0, 1000000)) return 2;
            options.loops = static_cast<long>(value);
            options.loopsGiven = true;
        } else if (arg == "--seconds") {
            if (!number(0, 1e7)) return 2;
            if (value <= 0) {
                std::fprintf(stderr, "xmrender: --seconds wants a number above 0, not '%s'\n", argv[i]);
                return 2;
            }
            options.seconds = value;
        } else if (arg == "--volume") {
            if (!number(0, 25)) return 2;
            options.volume = static_cast<long>(value);
        } else if (arg == "--max-seconds") {
            if (!number(0, 1e7)) return 2;
            options.maxSeconds = value;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            std::fprintf(stderr, "xmrender: unknown option '%s'\n%s", arg.c_str(), USAGE);
            return 2;
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (options.loopsGiven && options.seconds >= 0) {
        std::fprintf(stderr, "xmrender: --loops and --seconds exclude each other\n%s", USAGE);
        return 2;
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "xmrender: wants a song and an output file, got %zu names\n%s", positional.size(), USAGE);
        return 2;
    }
    options.song = positional[0];
    options.out = positional[1];
    // Standard output too may be the song, opened by the shell (1<>song.xm).
    std::error_code error;
    const bool toStdout = std::strcmp(options.out, "-") == 0;
    if (std::filesystem::equivalent(options.song, toStdout ? "/dev/stdout" : options.out, error)) {
        std::fprintf(stderr, "xmrender: will not write over the song being read: %s\n",
                     toStdout ? "- (standard output)" : options.out);
        return 2;
    }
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
        if (end == song + 1 || *end != '\0' || id < 0 || id > 65535) {
            std::fprintf(stderr, "xmrender: %s: not a resource id (@0..@65535)\n", song);
            return nullptr;
        }
        engine = music::engine_from_resource(static_cast<int>(id), options, error);
    } else {
        engine = music::engine_from_file(song, options, error);
    }
    if (engine == nullptr) std::fprintf(stderr, "xmrender: %s: %s\n", song, error.text);
    return engine;
}

// Set by Ctrl-C (or a polite kill): the render stops after its current block and the file is finished.
volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int) { interrupted = 1; }

// "[#####     ]  42%  12.3 s rendered, 17 s left" on one terminal line.
void show_progress(double fraction, double seconds, double wallSeconds) {
    constexpr int WIDTH = 30;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int filled = static_cast<int>(fraction * WIDTH);
    std::fprintf(stderr, "\r[%-*.*s] %3d%%  %.1f s rendered", WIDTH, filled, "##############################",
                 static_cast<int>(fraction * 100), seconds);
    if (fraction > 0 && fraction < 1)
        std::fprintf(stderr, ", %.0f s left\033[K", wallSeconds * (1 - fraction) / fraction);
    else
        std::fputs("\033[K", stderr);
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
    return timed ? "looping as the demo does" : "";
}

}  // namespace

int main(int argc, char** argv) {
    cli::check_stdout_at_exit("xmrender");
    Options options;
    if (int status = parse(argc, argv, options)) return status;

    if (options.song[0] != '@') {
        if (const char* problem = cli::input_kind_problem(cli::input_kind(options.song))) {
            std::fprintf(stderr, "xmrender: %s: %s\n", options.song, problem);
            return cli::EXIT_FAILED;
        }
    }
    music::EngineOptions engineOptions;
    engineOptions.volume = static_cast<std::uint32_t>(options.volume);
    music::Engine* engine = load(options.song, engineOptions);
    if (engine == nullptr) return cli::EXIT_FAILED;
    const music::SongFacts song = music::engine_song_facts(*engine);
    const std::string songTitle = title(song);  // the name lives in the engine
    if (song.bytesMissing != 0)
        std::fprintf(stderr, "xmrender: %s: the module is cut short by %llu bytes; they play as silence\n",
                     options.song, static_cast<unsigned long long>(song.bytesMissing));

    PassCounter counter;
    counter.passesLeft = options.loops;
    const bool timed = options.seconds >= 0;
    if (!timed) watch_passes(*engine, counter);
    const double rate = music::engine_rate(*engine);
    const auto maxFrames = static_cast<std::uint64_t>(options.maxSeconds * rate);
    if (timed && options.seconds > options.maxSeconds)
        std::fprintf(stderr, "xmrender: --seconds %g is above --max-seconds %g: rendering %g s\n", options.seconds,
                     options.maxSeconds, options.maxSeconds);
    const std::uint64_t wanted =
        timed ? std::min(static_cast<std::uint64_t>(options.seconds * rate + 0.5), maxFrames) : maxFrames;
    const bool tty = isatty(2);
    const bool toStdout = std::strcmp(options.out, "-") == 0;

    WavFile wav;
    if (!wav_open(wav, options.out, wanted)) {
        std::fprintf(stderr, "xmrender: cannot write %s: %s\n", options.out, wav.error.c_str());
        music::engine_destroy(engine);
        return cli::EXIT_FAILED;
    }
    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);

    // About one and a half seconds of sound between header updates and progress lines.
    constexpr unsigned BLOCKS_PER_UPDATE = 64;
    std::uint64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    auto fraction = [&] {
        if (timed) return static_cast<double>(frames) / static_cast<double>(std::max<std::uint64_t>(wanted, 1));
        const double passes = static_cast<double>(options.loops - counter.passesLeft) +
                              static_cast<double>(music::engine_order(*engine)) / std::max(1u, song.orders);
        return passes / static_cast<double>(options.loops + 1);
    };
    // Whole blocks, as the live player fills them: a block the song ends
    // inside is left out.
    std::int16_t out[music::BLOCK_FRAMES * 2];
    for (unsigned blocks = 1; frames < wanted && !interrupted &&
                              music::engine_render(*engine, out, music::BLOCK_FRAMES) == music::BLOCK_FRAMES;
         ++blocks) {
        const std::uint64_t take = std::min<std::uint64_t>(music::BLOCK_FRAMES, wanted - frames);
        if (!wav_append(wav, out, take)) break;
        frames += take;
        if (blocks % BLOCKS_PER_UPDATE == 0) {
            wav_sync(wav);
            if (tty) show_progress(fraction(), static_cast<double>(frames) / rate, wall());
        }
    }
    const double wallSeconds = wall();
    const bool stoppedByUser = interrupted != 0;
    const bool songEnded = music::engine_ended(*engine);
    const bool capped = frames >= maxFrames && !counter.ended && !songEnded;
    if (tty && !stoppedByUser && wav.error.empty()) {
        show_progress(1.0, static_cast<double>(frames) / rate, wallSeconds);
        std::fputc('\n', stderr);
    } else if (tty) {
        std::fputs("\r\033[K", stderr);
    }
    music::engine_destroy(engine);

    if (!wav_finish(wav)) {
        std::fprintf(stderr, "xmrender: cannot write %s: %s\n", options.out, wav.error.c_str());
        if (toStdout) std::clearerr(stdout);  // said here, with its reason: not again at exit
        return cli::EXIT_FAILED;
    }

    const double seconds = static_cast<double>(frames) / rate;
    std::string ended = stoppedByUser
                            ? "interrupted"
                            : how_it_ended(counter, options.loops, timed, songEnded, capped, options.maxSeconds);
    std::fprintf(toStdout ? stderr : stdout,
                 "\"%s\": %d channels, %u patterns, %u instruments; %.2f s rendered%s%s, %.0fx realtime%s%s\n",
                 songTitle.c_str(), song.channels, song.patterns, song.instruments, seconds, wav.rf64 ? " as RF64" : "",
                 toStdout ? "" : (std::string(" to ") + options.out).c_str(),
                 wallSeconds > 0 ? seconds / wallSeconds : 0.0, ended.empty() ? "" : "; ", ended.c_str());
    return stoppedByUser ? cli::EXIT_FAILED : cli::EXIT_DONE;
}
