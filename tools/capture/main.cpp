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
#include "tools/cli/options.h"
#include "tools/cli/progress.h"
#include "tools/png_writer/png_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// About two and a half hours of the demo at its full pace.
constexpr unsigned MAX_FRAME = 1000000;

// The usage text, used by the command line reader; the limits it quotes (16 to 4096, fps 1 to 100)
// are checked by the parsers below.
const char* const HELP =
    "usage: capture --frames LIST [--out DIR] [--size N]\n"
    "       capture --state N\n"
    "       capture --video FILE [--seconds S] [--fps N] [--crf Q] [--size N] [--frame WxH]\n"
    "Renders the demo offscreen, with no window and no pauses.\n"
    "\n"
    "  --frames LIST  write the frames numbered in LIST (numbers separated by\n"
    "                 commas, e.g. 0,700,1200) as DIR/frame_NNNNN.png;\n"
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
    "  --size N       draw the demo's frames N x N pixels, 16 to 4096 (default\n"
    "                 600, the demo's window), for --frames and --video\n"
    "  --frame WxH    with --video: pictures W x H pixels, each side 16 to 4096,\n"
    "                 with the N x N frame at the centre and black around it\n"
    "                 (e.g. --frame 1920x1080 --size 1080); .mp4 files need even\n"
    "                 sides\n"
    "  -h, --help     show this help\n"
    "  --version      show the version\n"
    "\n"
    "Options take their value as --name VALUE or --name=VALUE; -- ends the options.\n"
    "The pictures are read from RC/ in the working folder when it holds them all,\n"
    "otherwise from the installed copy (../share/whitepine/RC from the program's folder).\n"
    "Exit status: 0 done, 1 failure (a picture that cannot be read counts), 2 wrong usage.\n";

// The tool's name, which heads every error message, with its help text and the options the command
// line reader accepts.
const cli::Tool TOOL = {"capture",
                        HELP,
                        {{"--frames", true},
                         {"--out", true},
                         {"--state", true},
                         {"--video", true},
                         {"--seconds", true},
                         {"--fps", true},
                         {"--crf", true},
                         {"--size", true},
                         {"--frame", true}}};

int usageError(const std::string& message) { return cli::usage_error(TOOL.name, message); }

int failure(const std::string& message) { return cli::failure(TOOL.name, message); }

// The whole text must be digits: "12a" stops at 'a', and empty text, a sign or a leading space all
// fail. The upper bound is MAX_FRAME.
bool parseFrameNumber(std::string_view text, unsigned& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size() && number <= MAX_FRAME;
}

// "0,700,1200" -> {0, 700, 1200}, sorted, without repeats.
bool parseFrameList(std::string_view text, std::vector<unsigned>& frames) {
    // substr(0, npos) takes the rest, so the last piece needs no comma. An empty piece, as in
    // "1,,2" or "5,", fails. Numbers are appended to what the vector already holds, so repeated
    // --frames options combine.
    for (;;) {
        const std::size_t comma = text.find(',');
        unsigned number = 0;
        if (!parseFrameNumber(text.substr(0, comma), number)) return false;
        frames.push_back(number);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // Sorted and deduplicated, so writeFrames can walk the list with one iterator while counting
    // frames up. For example "1200,0,700,0" becomes {0, 700, 1200}.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return true;
}

// PNG colour type 6: 8-bit red, green, blue and alpha.
constexpr std::uint8_t PNG_RGBA = 6;

// %05u zero-pads to five digits: frame 700 gives frame_00700.png. MAX_FRAME still fits in the
// 32-byte buffer at seven digits.
std::string framePath(const std::filesystem::path& directory, unsigned frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05u.png", frame);
    return (directory / name).string();
}

// The longest video: as long as the demo runs to its last frame capture draws.
constexpr double MAX_SECONDS = MAX_FRAME / DEMO_FPS;

// Same rules as parseFrameNumber, with an inclusive range. Number is deduced from both bounds and
// the output, so the literals must match the member's type, as 1u does for fps.
template <typename Number>
bool parseWhole(std::string_view text, Number lowest, Number highest, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size() && number >= lowest && number <= highest;
}

// Takes one of --video, --seconds, --fps and --crf; empty, or what is wrong.
std::string parseVideoOption(std::string_view option, std::string_view value, VideoRequest& video) {
    // The value in single quotes, for the error messages below.
    const std::string quoted = std::string(1, '\'').append(value).append(1, '\'');
    if (option == "--video") {
        video.path = std::string(value);
        // Null when the extension names no known format; main relies on that check so that
        // video.format is set whenever --video was accepted.
        video.format = video_format_for(value);
        if (video.format == nullptr)
            return std::string("--video wants a file name ending in ") + video_extensions() + ", not " + quoted;
    } else if (option == "--seconds") {
        // !(seconds > 0) also rejects "nan", since every comparison with NaN is false. "inf" fails
        // the MAX_SECONDS bound.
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

// Pictures from 16 to 4096 pixels a side: what every encoder takes, and
// 64 MiB of pixels at most.
constexpr int SMALLEST_SIDE = 16;
constexpr int LARGEST_SIDE = 4096;

// Takes --size or --frame into the layout; empty, or what is wrong.
std::string parseLayoutOption(std::string_view option, std::string_view value, FrameLayout& layout) {
    // Both checks name the same inclusive side range.
    const std::string range = std::to_string(SMALLEST_SIDE) + " to " + std::to_string(LARGEST_SIDE);
    if (option == "--size") {
        if (!parseWhole(value, SMALLEST_SIDE, LARGEST_SIDE, layout.size))
            return "--size wants a whole number from " + range + ", not '" + std::string(value) + "'";
        return {};
    }
    // The value is split at the first 'x': "1920x1080" gives 1920 and 1080. "1920x", "1920X1080"
    // and a side below 16 all fail.
    const std::size_t times = value.find('x');
    if (times == std::string_view::npos ||
        !parseWhole(value.substr(0, times), SMALLEST_SIDE, LARGEST_SIDE, layout.width) ||
        !parseWhole(value.substr(times + 1), SMALLEST_SIDE, LARGEST_SIDE, layout.height))
        return "--frame wants WIDTHxHEIGHT, each from " + range + ", e.g. 1920x1080, not '" + std::string(value) + "'";
    return {};
}

// Neither caller passes a zero total. writeFrames passes the last wanted frame plus one, and
// printState calls this only inside a loop that runs when frames is above 0. The label is passed
// as a callable, so it is built only when update calls it.
void showFrame(cli::ProgressLine& progress, unsigned frame, unsigned total) {
    progress.update(static_cast<double>(frame) / total,
                    [&] { return "frame " + std::to_string(frame) + " of " + std::to_string(total); });
}

// Every frame from 0 up to the last wanted one is drawn, because each frame's state rests on all
// the steps before it. For {0, 700}, 701 frames are drawn and two files are written.
int writeFrames(const std::vector<unsigned>& frames, const std::filesystem::path& directory,
                const FrameLayout& layout) {
    std::error_code madeError;
    // create_directories also succeeds when the folder already exists.
    std::filesystem::create_directories(directory, madeError);
    if (madeError) return failure("cannot make " + directory.string() + ": " + madeError.message());

    Renderer renderer;
    if (std::string error; !renderer.open(layout, error)) return failure(error);
    auto wanted = frames.begin();
    cli::ProgressLine progress(TOOL.name);
    for (unsigned frame = 0; wanted != frames.end(); ++frame) {
        showFrame(progress, frame, frames.back() + 1);
        renderer.draw();
        // The list is sorted and has no repeats, so at most one wanted frame matches each drawn
        // frame.
        if (frame == *wanted) {
            const std::string path = framePath(directory, frame);
            // Only a size x size square is read from the lower-left corner. That is the whole
            // picture here, because without --video main sets width and height to size.
            const auto side = static_cast<std::uint32_t>(layout.size);
            std::string reason;
            if (!cli::write_whole_file(
                    path, pngwrite::encode_png(readFramePixels(layout.size, layout.size), side, side, 8, PNG_RGBA),
                    reason))
                return failure("cannot write " + path + ": " + reason);
            ++wanted;
        }
        // The picture is read before present(), as draw() leaves it readable only until the swap.
        renderer.present();
    }
    // After every file is written, this is still 1 when a picture could not be loaded.
    return renderer.exitCode();
}

// With N = 0 nothing is drawn, and the starting state is printed. The default layout is used,
// which is why main rejects --size with --state.
int printState(unsigned frames) {
    Renderer renderer;
    if (std::string error; !renderer.open(FrameLayout{}, error)) return failure(error);
    {
        cli::ProgressLine progress(TOOL.name);
        for (unsigned frame = 0; frame < frames; ++frame) {
            showFrame(progress, frame, frames);
            renderer.draw();
            renderer.present();
        }
    }
    dumpScene(renderer.scene(), stdout);
    // The flush shows whether writing to stdout failed, for example into a closed pipe.
    return std::fflush(stdout) == 0 ? renderer.exitCode() : failure("cannot write the state");
}

}  // namespace

int main(int argc, char** argv) {
    cli::check_stdout_at_exit(TOOL.name);
    cli::CommandLine line;
    // Malformed options end here with the usage exit status.
    if (!cli::read_command_line(argc, argv, TOOL, line)) return cli::EXIT_USAGE;
    if (!line.operands.empty())
        return usageError("takes no names, only options; '" + std::string(line.operands[0]) + "' is one");
    std::vector<unsigned> frames;
    unsigned stateFrames = 0;
    std::filesystem::path directory = ".";
    VideoRequest video;
    // Options are taken in the order given, and a repeated option overwrites the earlier value,
    // except --frames, whose lists combine. --size and --frame fill video.layout, which
    // writeFrames also uses.
    for (const auto& [option, value] : line.options) {
        if (option == "--frames") {
            if (!parseFrameList(value, frames))
                return usageError("--frames wants numbers from 0 to " + std::to_string(MAX_FRAME) +
                                  " separated by commas, not '" + std::string(value) + "'");
        } else if (option == "--state") {
            if (!parseFrameNumber(value, stateFrames))
                return usageError("--state wants a number from 0 to " + std::to_string(MAX_FRAME) + ", not '" +
                                  std::string(value) + "'");
        } else if (option == "--out") {
            // The folder is not checked here; writeFrames makes it.
            directory = std::string(value);
        } else if (option == "--size" || option == "--frame") {
            if (const std::string problem = parseLayoutOption(option, value, video.layout); !problem.empty())
                return usageError(problem);
        } else if (const std::string problem = parseVideoOption(option, value, video); !problem.empty()) {
            return usageError(problem);
        }
    }
    const bool framesGiven = line.has("--frames");
    const bool stateGiven = line.has("--state");
    const bool videoGiven = line.has("--video");
    // The bools add up as 0 or 1, so this demands exactly one of the three modes.
    if (framesGiven + stateGiven + videoGiven != 1) return usageError("give one of --frames, --state or --video");
    if (line.has("--out") && !framesGiven) return usageError("--out goes with --frames");
    for (const char* option : {"--seconds", "--fps", "--crf"})
        if (line.has(option) && !videoGiven) return usageError(std::string(option) + " goes with --video");
    // This runs after every option has been read, so --crf may come before --video. The format is
    // set here, because an unknown extension already failed parsing.
    if (videoGiven && line.has("--crf")) {
        const VideoFormat& format = *video.format;
        // A negative default marks a lossless format.
        if (format.defaultCrf < 0)
            return usageError(std::string("--crf does not apply to ") + format.extension +
                              " files, which are lossless");
        // For example --crf 60 passes the 0 to 63 parse but fails here for .mp4, whose range ends
        // at 51.
        if (video.crf > format.highestCrf)
            return usageError(std::string("--crf for ") + format.extension + " files goes from 0 to " +
                              std::to_string(format.highestCrf));
    }
    FrameLayout& layout = video.layout;
    if (line.has("--size") && stateGiven) return usageError("--size goes with --frames or --video");
    if (line.has("--frame")) {
        if (!videoGiven) return usageError("--frame goes with --video");
        // The square must fit inside the picture: --frame 1920x1080 --size 1200 fails, since 1200
        // is more than 1080.
        if (layout.size > std::min(layout.width, layout.height))
            return usageError("--frame " + std::to_string(layout.width) + "x" + std::to_string(layout.height) +
                              " cannot hold frames of " + std::to_string(layout.size) + "; give a smaller --size");
    } else {
        // Without --frame the picture is the square itself, with no border.
        layout.width = layout.height = layout.size;
    }
    // Without --frame both sides equal --size, so an odd --size such as 601 fails here for .mp4.
    if (videoGiven && video.format->evenSides && (layout.width % 2 != 0 || layout.height % 2 != 0))
        return usageError(std::string(video.format->extension) + " files need an even width and height, not " +
                          std::to_string(layout.width) + "x" + std::to_string(layout.height));
    if (stateGiven) return printState(stateFrames);
    if (videoGiven) return captureVideo(video);
    return writeFrames(frames, directory, layout);
}
