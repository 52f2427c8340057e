// xmplay: plays an XM module through the demo's player in a terminal, with
// its position, time and levels, and keys to steer it.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "music/player.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "tools/cli/cli.h"
#include "tools/cli/file_checks.h"
#include "tools/cli/options.h"
#include "tools/xmplay/song_map.h"

namespace {

constexpr const char* HELP =
    "usage: xmplay [--once] SONG\n"
    "Plays an XM module through the sound device with the demo's player, looping as the demo does.\n"
    "\n"
    "  SONG       an XM file, or @ID for raw-data resource ID of this program\n"
    "             (@100 is the demo's song)\n"
    "  --once     play the song once through and exit\n"
    "  -h, --help show this text\n"
    "  --version  show the version\n"
    "\n"
    "Shows the song's title, channels, orders and length, then the order (\"order 7 of 15\"),\n"
    "the row, the song's position as a clock, the volume and a level meter per side.\n"
    "Keys: space pauses or resumes, + and - change the volume (0 to 25), left and right\n"
    "jump to the previous or next order (each quick press counts), l switches looping off\n"
    "(the song ends where it would start again) and on, q quits. When standard input is\n"
    "not a terminal, no keys are read and the song plays until it ends or Ctrl-C.\n"
    "Without a sound device, xmrender writes the song to a WAV file instead.\n"
    "Exit status: 0 done, 1 the song cannot be played, 2 wrong usage.\n";

const cli::Tool TOOL = {"xmplay", HELP, {{"--once", false}}};

constexpr unsigned REFRESH_MS = 200;
constexpr int METER_WIDTH = 32;
constexpr double METER_FLOOR_DB = -48.0;
constexpr std::uint32_t TOP_VOLUME = 25;

// A bar for a mean absolute sample, on a decibel scale from the floor to full scale.
std::string meter(std::uint32_t level) {
    int filled = 0;
    if (level > 0) {
        const double db = 20.0 * std::log10(level / 32767.0);
        filled = static_cast<int>(std::lround((db - METER_FLOOR_DB) / -METER_FLOOR_DB * METER_WIDTH));
        if (filled < 0) filled = 0;
        if (filled > METER_WIDTH) filled = METER_WIDTH;
    }
    return std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(METER_WIDTH - filled), '.');
}

// Quick repeated Left/Right presses each count: the player reports its position about 320 ms late,
// so a press within this time after the last one steps on from that one's target.
constexpr std::chrono::milliseconds JUMP_MEMORY{600};

struct Status {
    std::uint32_t volume = TOP_VOLUME;
    bool paused = false;
    bool loop = true;     // l switches it: when off, the player ends the song where the order list starts again
    bool once = false;    // --once: the player ends the song at the order list's end, and l changes nothing
    int jumpTarget = -1;  // the order the last jump asked for
    std::chrono::steady_clock::time_point jumpedAt;
};

SongMap songMap;

std::string clock(std::uint32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u.%u", ms / 60000, ms / 1000 % 60, ms / 100 % 10);
    return text;
}

void show(const Status& status, bool inPlace) {
    const std::uint32_t position = music::player_get_position();
    // Without a sound device the song stands still and nothing is heard.
    const bool noDevice = music::player_device_lost();
    const std::uint32_t levels = noDevice ? 0 : music::player_get_levels();
    // The clock is the song's position, not the time since the start: a jump back moves it back.
    std::uint32_t ms = 0;
    const std::string at = position_ms(songMap, position, ms) ? clock(ms) : "-:--.-";
    char line[200];
    std::snprintf(line, sizeof line, "order %u of %u  row %3u   %s of %s   volume %2u/%u   loop %s%s%s", position >> 16,
                  songMap.orders, position & 0xFFFF, at.c_str(), clock(songMap.lengthMs).c_str(), status.volume,
                  TOP_VOLUME, status.loop ? "on" : "off", status.paused ? "   paused" : "",
                  noDevice ? "   no sound device" : "");
    if (inPlace) {
        // Back to the first of the three status lines and over them.
        std::printf("\x1b[3A\r%s\x1b[K\nL %s\x1b[K\nR %s\x1b[K\n", line, meter(levels >> 16).c_str(),
                    meter(levels & 0xFFFF).c_str());
    } else {
        std::printf("%s\n", line);
    }
    std::fflush(stdout);
}

// The song, its instruments and the keys, above the status lines.
void print_header(const char* song, std::uint32_t flags, bool keys) {
    std::printf("\"%s\"  %s, %d channels, %u orders, %s once through%s\n", songMap.title.c_str(), song,
                songMap.channels, songMap.orders, clock(songMap.lengthMs).c_str(),
                flags & music::PLAY_NO_LOOP ? ", playing once" : ", looping");
    // The instruments, four to a line.
    for (std::size_t i = 0; i < songMap.instruments.size(); ++i) {
        const bool lineEnds = i % 4 == 3 || i + 1 == songMap.instruments.size();
        std::printf("%s%2zu %-*s%s", i % 4 == 0 ? "" : "  ", i + 1, lineEnds ? 0 : 22, songMap.instruments[i].c_str(),
                    lineEnds ? "\n" : "");
    }
    std::printf(keys ? "space pause  +/- volume  left/right order  l loop on/off  q quit\n"
                     : "no keys: standard input is not a terminal; Ctrl-C quits\n");
}

// Set when the terminal changes size: the screen is then drawn afresh.
volatile std::sig_atomic_t resized = 0;

void on_resize(int) { resized = 1; }

// Starts the song; on failure says why on stderr and returns false.
bool start(const char* song, std::uint32_t flags) {
    int resource = 0;
    if (song[0] == '@') {
        char* end = nullptr;
        errno = 0;
        const long id = std::strtol(song + 1, &end, 10);
        if (end == song + 1 || *end != '\0' || errno != 0 || id < 1 || id > 65535) {
            std::fprintf(stderr, "xmplay: %s is not a resource id (@1..@65535)\n", song);
            return false;
        }
        resource = static_cast<int>(id);
    } else if (const char* problem = cli::input_kind_problem(cli::input_kind(song))) {
        std::fprintf(stderr, "xmplay: %s: %s\n", song, problem);
        return false;
    } else if (const std::string reason = cli::unreadable_reason(song); !reason.empty()) {
        std::fprintf(stderr, "xmplay: %s: %s\n", song, reason.c_str());
        return false;
    }
    songMap = map_song(song, resource);
    const bool started = resource != 0 ? music::player_play(resource, 0, flags) != nullptr
                                       : music::player_play(song, 0, flags | music::PLAY_FROM_FILE) != nullptr;
    if (started) return true;
    const music::PlayError& error = music::player_last_error();
    if (error.code == music::PlayErrorCode::NO_SOUND_DEVICE)
        std::fprintf(stderr, "xmplay: %s; xmrender %s OUT.wav writes the song to a WAV file instead\n", error.text,
                     song);
    else
        std::fprintf(stderr, "xmplay: %s: %s\n", song, error.text);
    return false;
}

void steer(platform::Key key, Status& status) {
    if (key.kind == platform::Key::Left || key.kind == platform::Key::Right) {
        const auto now = std::chrono::steady_clock::now();
        const int order = status.jumpTarget >= 0 && now - status.jumpedAt < JUMP_MEMORY
                              ? status.jumpTarget
                              : static_cast<int>(music::player_get_position() >> 16);
        const int last = static_cast<int>(songMap.orders > 0 ? songMap.orders - 1 : 0);
        const int target = key.kind == platform::Key::Right ? std::min(order + 1, last) : std::max(order - 1, 0);
        music::player_jump_to_order(static_cast<std::uint16_t>(target));
        status.jumpTarget = target;
        status.jumpedAt = now;
        return;
    }
    if (key.kind != platform::Key::Character) return;
    switch (key.character) {
        case ' ':
            status.paused = !status.paused;
            status.paused ? music::player_pause() : music::player_resume();
            break;
        case '+':
        case '=':
            if (status.volume < TOP_VOLUME) music::player_set_volume(++status.volume);
            break;
        case '-':
        case '_':
            if (status.volume > 0) music::player_set_volume(--status.volume);
            break;
        case 'l':
        case 'L':
            if (!status.once) {
                status.loop = !status.loop;
                music::player_set_looping(status.loop);
            }
            break;
        default:
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    cli::check_stdout_at_exit(TOOL.name);
    cli::CommandLine line;
    if (!cli::read_command_line(argc, argv, TOOL, line)) return cli::EXIT_USAGE;
    if (line.operands.empty()) return cli::usage_error(TOOL.name, "needs a song to play");
    if (line.operands.size() > 1)
        return cli::usage_error(TOOL.name, "plays one song; '" + std::string(line.operands[1]) + "' is a second one");
    const char* song = line.operands[0].data();
    const std::uint32_t flags = line.has("--once") ? music::PLAY_NO_LOOP : 0;
    if (!start(song, flags)) return cli::EXIT_FAILED;

    const bool inPlace = platform::outputIsTerminal();
    const bool keys = platform::beginKeyInput();
    if (inPlace) std::signal(SIGWINCH, on_resize);
    print_header(song, flags, keys);
    if (inPlace) std::printf("\n\n\n");
    Status status;
    status.once = (flags & music::PLAY_NO_LOOP) != 0;
    status.loop = !status.once;
    unsigned sinceShown = 0;
    for (;;) {
        if (music::player_song_ended()) {
            std::printf("the song ended\n");
            break;
        }
        const platform::Key key = platform::waitForKey(REFRESH_MS);
        if (key.kind == platform::Key::Interrupt) break;
        if (key.kind == platform::Key::Character && (key.character == 'q' || key.character == 'Q')) break;
        steer(key, status);
        if (inPlace && resized != 0) {
            resized = 0;
            std::printf("\x1b[2J\x1b[H");
            print_header(song, flags, keys);
            std::printf("\n\n\n");
        }
        // In place a few times a second; to a file or pipe once a second.
        sinceShown += REFRESH_MS;
        if (inPlace || key.kind != platform::Key::None || sinceShown >= 1000) {
            show(status, inPlace);
            sinceShown = 0;
        }
    }
    platform::endKeyInput();
    music::player_stop();
    return cli::EXIT_DONE;
}
