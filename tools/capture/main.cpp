// capture: renders the demo offscreen (no window, no pauses) and saves chosen
// frames as PNG files, prints its state, or writes it as a video with its song.
#include "app/frame.h"
#include "platform/platform.h"
#include "scene/scene_dump.h"
#include "tools/capture/frame_pixels.h"
#include "tools/capture/renderer.h"
#include "tools/capture/video/video_format.h"
#include "tools/capture/video_capture.h"
#include "tools/capture/video_timing.h"
#include "tools/cli/cli.h"
#include "tools/cli/file_checks.h"
#include "tools/png_writer/png_writer.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// About two and a half hours of the demo at its full pace.
constexpr unsigned MAX_FRAME = 1000000;

const char* const USAGE =
    "usage: capture --frames LIST [--out DIR]\n"
    "       capture --state N\n"
    "       capture --video FILE [--seconds S] [--fps N] [--crf Q]\n"
    "Renders the demo offscreen, with no window and no pauses.\n"
    "\n"
    "  --frames LIST  write the frames numbered in LIST (numbers separated by\n"
    "                 commas, e.g. 0,700,1200) as DIR/frame_NNNNN.png, 600x600;\n"
    "                 frame n is the picture the demo presents at its n-th\n"
    "                 buffer swap, counted from 0\n"
    "  --out DIR      where the pictures go (default: the current directory);\n"
    "                 made if it does not exist\n"
    "  --state N      after N frames drawn and stepped, print every scene value\n"
    "                 as one 'name value' line\n"
    "  --video FILE   write the demo with its music as a video file: FILE.mp4\n"
    "                 (H.264 and AAC, plays anywhere), FILE.mkv (FFV1 and FLAC,\n"
    "                 lossless) or FILE.webm (VP9 and Opus); the video shows\n"
    "                 frame round(t x 100) at time t, as the demo does at its\n"
    "                 full pace of 100 frames a second, with the song from its\n"
    "                 first sample at frame 0; Ctrl-C ends it early, keeping a\n"
    "                 playable file of what was done\n"
    "  --seconds S    the video's length (default: one pass of the song, until\n"
    "                 it returns to its restart position; longer ones loop)\n"
    "  --fps N        video frames a second, 1 to 100 (default 50)\n"
    "  --crf Q        constant quality of .mp4 (0-51, default 23) and .webm\n"
    "                 (0-63, default 32) files; lower is better and larger\n"
    "  -h, --help     show this help\n"
    "  --version      show the version\n"
    "\n"
    "Run it from the project's root folder, where the pictures in RC/ are found.\n"
    "Exit status: 0 done, 1 failure (a picture that cannot be read counts), 2 wrong usage.\n";

int usageError(const std::string& message) {
    std::fprintf(stderr, "capture: %s (see capture --help)\n", message.c_str());
    return EXIT_USAGE;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "capture: %s\n", message.c_str());
    return EXIT_FAILED;
}

bool parseFrameNumber(std::string_view text, unsigned& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size() && number <= MAX_FRAME;
}

// "0,700,1200" -> {0, 700, 1200}, sorted, without repeats.
bool parseFrameList(std::string_view text, std::vector<unsigned>& frames) {
    for (;;) {
        const std::size_t comma = text.find(',');
        unsigned number = 0;
        if (!parseFrameNumber(text.substr(0, comma), number)) return false;
        frames.push_back(number);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return true;
}

// PNG colour type 6: 8-bit red, green, blue and alpha.
constexpr std::uint8_t PNG_RGBA = 6;

std::string framePath(const std::filesystem::path& directory, unsigned frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05u.png", frame);
    return (directory / name).string();
}

const std::set<std::string_view> KNOWN_OPTIONS = {"--frames",  "--out", "--state", "--video",
                                                  "--seconds", "--fps", "--crf"};

// The longest video: as long as the demo runs to its last frame capture draws.
constexpr double MAX_SECONDS = MAX_FRAME / DEMO_FPS;

template <typename Number>
bool parseWhole(std::string_view text, Number lowest, Number highest, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size() && number >= lowest && number <= highest;
}

// Takes one of --video, --seconds, --fps and --crf; empty, or what is wrong.
std::string parseVideoOption(std::string_view option, std::string_view value, VideoRequest& video) {
    const std::string quoted = std::string(1, '\'').append(value).append(1, '\'');
    if (option == "--video") {
        video.path = std::string(value);
        video.format = video_format_for(value);
        if (video.format == nullptr)
            return std::string("--video wants a file name ending in ") + video_extensions() + ", not " + quoted;
    } else if (option == "--seconds") {
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), video.seconds);
        if (error != std::errc{} || end != value.data() + value.size() || !(video.seconds > 0) ||
            video.seconds > MAX_SECONDS)
            return "--seconds wants a number above 0, up to " + std::to_string(static_cast<int>(MAX_SECONDS)) +
                   ", not " + quoted;
    } else if (option == "--fps") {
        if (!parseWhole(value, 1u, DEMO_FPS, video.fps))
            return "--fps wants a whole number from 1 to " + std::to_string(DEMO_FPS) + ", not " + quoted;
    } else if (!parseWhole(value, 0, 63, video.crf)) {
        return "--crf wants a whole number from 0 to 63, not " + quoted;
    }
    return {};
}

// "capture: frame 1200 of 6000 (20%)" on a terminal, for runs long enough to wait for.
class Progress {
  public:
    explicit Progress(unsigned total) : total_(total), shown_(total >= LONG_RUN && isatty(STDERR_FILENO)) {}
    ~Progress() {
        if (shown_) std::fputs("\r\033[K", stderr);
    }
    void at(unsigned frame) {
        if (!shown_ || frame % EVERY != 0) return;
        std::fprintf(stderr, "\rcapture: frame %u of %u (%u%%)\033[K", frame, total_,
                     static_cast<unsigned>(100ull * frame / total_));
        std::fflush(stderr);
    }

  private:
    static constexpr unsigned LONG_RUN = 500, EVERY = 50;
    unsigned total_;
    bool shown_;
};

int writeFrames(const std::vector<unsigned>& frames, const std::filesystem::path& directory) {
    std::error_code madeError;
    std::filesystem::create_directories(directory, madeError);
    if (madeError) return failure("cannot make " + directory.string() + ": " + madeError.message());

    Renderer renderer;
    if (std::string error; !renderer.open(error)) return failure(error);
    auto wanted = frames.begin();
    Progress progress(frames.back() + 1);
    for (unsigned frame = 0; wanted != frames.end(); ++frame) {
        progress.at(frame);
        renderer.draw();
        if (frame == *wanted) {
            const std::string path = framePath(directory, frame);
            std::string reason;
            if (!cli::write_whole_file(
                    path, pngwrite::encode_png(readFramePixels(), FRAME_SIZE, FRAME_SIZE, 8, PNG_RGBA), reason))
                return failure("cannot write " + path + ": " + reason);
            ++wanted;
        }
        renderer.present();
    }
    return renderer.exitCode();
}

int printState(unsigned frames) {
    Renderer renderer;
    if (std::string error; !renderer.open(error)) return failure(error);
    {
        Progress progress(frames);
        for (unsigned frame = 0; frame < frames; ++frame) {
            progress.at(frame);
            renderer.draw();
            renderer.present();
        }
    }
    dumpScene(renderer.scene(), stdout);
    return std::fflush(stdout) == 0 ? renderer.exitCode() : failure("cannot write the state");
}

}  // namespace

int main(int argc, char** argv) {
    cli::check_stdout_at_exit("capture");
    std::vector<unsigned> frames;
    unsigned stateFrames = 0;
    std::filesystem::path directory = ".";
    VideoRequest video;
    std::set<std::string_view> given;

    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (cli::is_help(option)) {
            std::fputs(USAGE, stdout);
            return EXIT_OK;
        }
        if (cli::is_version(option)) {
            cli::print_version("capture");
            return EXIT_OK;
        }
        if (!KNOWN_OPTIONS.count(option)) return usageError("unknown option '" + std::string(option) + "'");
        if (i + 1 >= argc) return usageError(std::string(option) + " needs a value");
        if (!given.insert(option).second) return usageError(std::string(option) + " given twice");
        const std::string_view value = argv[++i];
        if (option == "--frames") {
            if (!parseFrameList(value, frames))
                return usageError("--frames wants numbers from 0 to " + std::to_string(MAX_FRAME) +
                                  " separated by commas, not '" + std::string(value) + "'");
        } else if (option == "--state") {
            if (!parseFrameNumber(value, stateFrames))
                return usageError("--state wants a number from 0 to " + std::to_string(MAX_FRAME) + ", not '" +
                                  std::string(value) + "'");
        } else if (option == "--out") {
            directory = std::string(value);
        } else if (const std::string problem = parseVideoOption(option, value, video); !problem.empty()) {
            return usageError(problem);
        }
    }
    const bool framesGiven = given.count("--frames") != 0;
    const bool stateGiven = given.count("--state") != 0;
    const bool videoGiven = given.count("--video") != 0;
    if (framesGiven + stateGiven + videoGiven != 1) return usageError("give one of --frames, --state or --video");
    if (given.count("--out") && !framesGiven) return usageError("--out goes with --frames");
    for (const char* option : {"--seconds", "--fps", "--crf"})
        if (given.count(option) && !videoGiven) return usageError(std::string(option) + " goes with --video");
    if (videoGiven && given.count("--crf")) {
        const VideoFormat& format = *video.format;
        if (format.defaultCrf < 0)
            return usageError(std::string("--crf does not apply to ") + format.extension +
                              " files, which are lossless");
        if (video.crf > format.highestCrf)
            return usageError(std::string("--crf for ") + format.extension + " files goes from 0 to " +
                              std::to_string(format.highestCrf));
    }
    if (stateGiven) return printState(stateFrames);
    if (videoGiven) return captureVideo(video);
    return writeFrames(frames, directory);
}
