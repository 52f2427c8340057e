// Runs the capture program and checks what it prints, writes and returns.
#include <gtest/gtest.h>

#include "tests/capture/media_reader.h"
#include "tests/capture/program_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using CaptureRun = ProgramRun;

// Runs in `folder` when one is given, else in the project's root; `shellFirst` runs before it.
CaptureRun runCapture(const std::string& arguments, const std::string& folder = "",
                      const std::string& shellFirst = "") {
    // The whole command runs through a shell. shellFirst goes in front of everything, and the cd
    // is joined with &&, so a failed cd stops the run.
    return runProgram(shellFirst + (folder.empty() ? "" : "cd '" + folder + "' && ") + std::string(CAPTURE_PROGRAM) +
                      " " + arguments);
}

std::filesystem::path freshDirectory(const std::string& name) {
    // The process id keeps runs apart. The path is removed but not created, so each caller creates
    // a folder or writes a file there itself.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(directory);
    return directory;
}

// Width and height from a PNG file's header chunk; 0 when it is not a PNG.
std::array<std::uint32_t, 2> pngSize(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    // The first 24 bytes are needed: the 8-byte signature, then the first chunk's length, type,
    // width and height. A shorter file gives {0, 0}.
    if (!file.read(reinterpret_cast<char*>(head.data()), head.size())) return {0, 0};
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Bytes 12 to 15 must be the IHDR chunk type. The length in bytes 8 to 11 is not checked.
    if (!std::equal(SIGNATURE, SIGNATURE + 8, head.begin()) || std::string(&head[12], &head[16]) != "IHDR")
        return {0, 0};
    auto bigEndian = [&](std::size_t at) {
        // Reads four bytes as a big-endian number, as PNG stores them, so bytes 00 00 02 58 give
        // 600.
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 | std::uint32_t{head[at + 2]} << 8 |
               head[at + 3];
    };
    return {bigEndian(16), bigEndian(20)};
}

TEST(CaptureCli, HelpExitsZero) {
    const CaptureRun run = runCapture("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("usage: capture"), std::string::npos) << run.output;
}

TEST(CaptureCli, WrongUsageExitsTwoWithOneLine) {
    // Every bad command line must exit 2 with one line starting "capture: ". The cases cover
    // missing or malformed numbers, options that clash with --state or --video, and values just
    // past a range, such as fps 0 and 101, size 15 and 4097, or seconds 0 and 10001. They also
    // cover unknown video extensions and squares that do not fit the frame, such as size 1081 in
    // 1920x1080.
    for (const char* arguments :
         {"", "--bogus", "--frames", "--frames x", "--frames 1,,2", "--frames 3,", "--frames -1", "--frames 1000001",
          "--state 1 --frames 2", "--state 1 --out /tmp", "--state 1 --state 2", "--state 1x",
          // --video: the file's kind by its extension, and the options that go with it
          "--video", "--video x.avi", "--video mp4", "--video x.mp4.d/x", "--video a.mp4 --video b.mp4",
          "--video a.mp4 --frames 0", "--video a.mp4 --state 1", "--video a.mp4 --out /tmp", "--seconds 3",
          "--fps 50 --frames 0", "--crf 20 --state 1", "--video a.mp4 --seconds 0", "--video a.mp4 --seconds -1",
          "--video a.mp4 --seconds 10001", "--video a.mp4 --seconds nan", "--video a.mp4 --seconds 2s",
          "--video a.mp4 --fps 0", "--video a.mp4 --fps 101", "--video a.mp4 --fps 2.5", "--video a.mp4 --crf 52",
          "--video a.webm --crf 64", "--video a.mkv --crf 0", "--video a.mp4 --crf -1",
          // --size and --frame: a square from 16 to 4096, centred in a frame that holds it
          "--frames 0 --size 15", "--frames 0 --size 4097", "--frames 0 --size 12x", "--state 1 --size 1200",
          "--frames 0 --frame 1920x1080", "--video a.mp4 --frame 1920", "--video a.mp4 --frame 1920x",
          "--video a.mp4 --frame x1080", "--video a.mp4 --frame 1920x1080x1", "--video a.mp4 --frame 4098x1080",
          "--video a.mp4 --frame 1000x1000 --size 1080", "--video a.mp4 --frame 1920x1080 --size 1081",
          "--video a.mp4 --size 601", "--video a.mp4 --frame 1921x1080 --size 1080"}) {
        const CaptureRun run = runCapture(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.output.rfind("capture: ", 0), 0u) << arguments << ": " << run.output;
        // The first newline must be the last character, so the output is one line ending in a
        // newline. Empty output is already caught by the check above.
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << arguments << ": " << run.output;
    }
}

TEST(CaptureCli, WritesExactlyTheFramesAsked) {
    const std::filesystem::path directory = freshDirectory("whitepine_capture_frames");
    // --frames takes a comma list with repeats, in any order. Only frames 0 and 2 are written,
    // under five-digit names, into a folder the program must create.
    const CaptureRun run = runCapture("--frames 2,0,2 --out " + (directory / "made").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");
    for (const char* name : {"frame_00000.png", "frame_00002.png"}) {
        const auto size = pngSize(directory / "made" / name);
        EXPECT_EQ(size[0], 600u) << name;
        EXPECT_EQ(size[1], 600u) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(directory / "made" / "frame_00001.png"));
    std::filesystem::remove_all(directory);
}

TEST(CaptureCli, UnwritableOutputExitsOne) {
    const std::filesystem::path directory = freshDirectory("whitepine_capture_blocked");
    // A plain file sits where the output folder should be, so the folder cannot be made.
    std::ofstream(directory.string()) << "a file, not a folder";
    const CaptureRun run = runCapture("--frames 0 --out " + directory.string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.output.rfind("capture: ", 0), 0u) << run.output;
    std::filesystem::remove_all(directory);
}

// A full disk (here a file size limit) fails the run and leaves the frame written before as it was.
TEST(CaptureCli, FrameThatCannotBeWrittenKeepsTheOldFile) {
    const std::filesystem::path directory = freshDirectory("whitepine_capture_full");
    ASSERT_EQ(runCapture("--frames 0 --out " + directory.string()).exitCode, 0);
    const std::filesystem::path frame = directory / "frame_00000.png";
    std::ifstream before(frame, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(before), std::istreambuf_iterator<char>()};
    // ulimit -f caps the files the shell's child writes at a couple of blocks. Ignoring SIGXFSZ
    // makes the oversized write fail with an error instead of killing the program.
    const CaptureRun run = runCapture("--frames 0 --out " + directory.string(), "", "ulimit -f 2; trap '' XFSZ; ");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.output.rfind("capture: cannot write " + frame.string() + ": ", 0), 0u) << run.output;
    std::ifstream after(frame, std::ios::binary);
    // The earlier frame must be unchanged byte for byte. The new frame therefore cannot have been
    // written over it in place.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()), bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1) << "a temporary file was left";
    std::filesystem::remove_all(directory);
}

TEST(CaptureCli, StateCountsTheFramesDrawn) {
    // With --state 0 no frame has been drawn, so flashAlpha still has its start value 2 and
    // texturesLoaded is 0.
    const CaptureRun before = runCapture("--state 0");
    ASSERT_EQ(before.exitCode, 0) << before.output;
    // The newlines on both sides match a whole line, so a value such as 2.5 would not count.
    EXPECT_NE(before.output.find("\nflashAlpha 2\n"), std::string::npos) << before.output;
    EXPECT_NE(before.output.find("\ntexturesLoaded 0\n"), std::string::npos);

    const CaptureRun after = runCapture("--state 1");
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_NE(after.output.find("\ntexturesLoaded 1\n"), std::string::npos);
    // One frame runs stepOverlay, which takes 0.003 off the flash, so a line with the value 2 must
    // be gone.
    EXPECT_EQ(after.output.find("\nflashAlpha 2\n"), std::string::npos) << "the flash did not fade by one step";
}

// Pictures that cannot be read: one line naming how many and the first paths, then exit 1.
TEST(CaptureCli, MissingOrDamagedPicturesAreNamed) {
    const std::filesystem::path empty = freshDirectory("whitepine_capture_no_rc");
    std::filesystem::create_directories(empty);
    const std::filesystem::path damaged = freshDirectory("whitepine_capture_bad_bg");
    std::filesystem::create_directories(damaged);
    // The RC folder is copied from the test's working folder. BG.png is then cut to 100 bytes, so
    // it exists but cannot be decoded.
    std::filesystem::copy("RC", damaged / "RC", std::filesystem::copy_options::recursive);
    std::filesystem::resize_file(damaged / "RC" / "BG.png", 100);

    const std::string hint = "; run it from the folder that holds RC\n";
    const struct {
        std::filesystem::path folder;
        std::string line;
    } cases[] = {
        {empty,
         "capture: 202 of 202 pictures could not be read (RC/font_icon/Qorv.png, RC/Flake_1.png, "
         "RC/Flake_2.png, ...)" +
             hint},
        {damaged, "capture: 1 of 202 pictures could not be read (RC/BG.png)" + hint},
    };
    for (const auto& c : cases) {
        const CaptureRun run = runCapture("--state 1", c.folder.string());
        EXPECT_EQ(run.exitCode, 1) << c.folder;
        // Only the first line of output is compared, because the dump follows it.
        EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1), c.line);
        // Unreadable pictures do not stop --state. The texturesLoaded 1 line shows the frame was
        // still drawn and the dump printed.
        EXPECT_NE(run.output.find("\ntexturesLoaded 1\n"), std::string::npos) << "the run went on";
    }
    std::filesystem::remove_all(empty);
    std::filesystem::remove_all(damaged);
}

// Without its pictures no video is made, and a file of that name stays as it was.
TEST(CaptureCli, VideoWithoutPicturesLeavesAnOldFileAlone) {
    const std::filesystem::path folder = freshDirectory("whitepine_capture_video_no_rc");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "clip.mkv") << "an older video";
    const CaptureRun run = runCapture("--video clip.mkv --seconds 0.1", folder.string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("\ncapture: no video made: the pictures could not all be read\n"), std::string::npos)
        << run.output;
    std::ifstream kept(folder / "clip.mkv");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an older video");
    // The video is written to a .part file beside the target, and none may be left behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "clip.mkv.part"));
    std::filesystem::remove_all(folder);
}

TEST(CaptureCli, VideoThatCannotBeWrittenExitsOneAndLeavesNothing) {
    const std::filesystem::path directory = freshDirectory("whitepine_capture_video_blocked");
    // A plain file in place of the folder makes every path under it unwritable, for each of the
    // three container kinds.
    std::ofstream(directory.string()) << "a file, not a folder";
    for (const char* name : {"clip.mp4", "clip.mkv", "clip.webm"}) {
        const std::filesystem::path path = directory / name;
        const CaptureRun run = runCapture("--video " + path.string() + " --seconds 0.1");
        EXPECT_EQ(run.exitCode, 1) << name << ": " << run.output;
        EXPECT_EQ(run.output.rfind("capture: cannot make " + path.string() + ": cannot write", 0), 0u) << run.output;
    }
    std::filesystem::remove_all(directory);
}

// Ctrl-C ends the capture with a finished file of the frames done so far, the
// sound as long as the picture, and no partial file left behind.
TEST(CaptureCli, InterruptedVideoIsFinishedWhereItStopped) {
    const std::filesystem::path directory = freshDirectory("whitepine_capture_video_stopped");
    std::filesystem::create_directories(directory);
    const std::filesystem::path path = directory / "stopped.mkv";
    const std::filesystem::path partial = directory / "stopped.mkv.part";
    const std::string outputPath = (directory / "output.txt").string();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The program runs in a forked child so the test can send it SIGINT. stderr and stdout share
    // one file, stderr truncating it and stdout appending. Exit codes 126 and 127 mark a failed
    // redirect or exec.
    if (child == 0) {
        if (std::freopen(outputPath.c_str(), "w", stderr) == nullptr ||
            std::freopen(outputPath.c_str(), "a", stdout) == nullptr) {
            _exit(126);
        }
        execl(CAPTURE_PROGRAM, CAPTURE_PROGRAM, "--video", path.c_str(), "--seconds", "600", nullptr);
        _exit(127);
    }
    // Stop it once packets follow the container's header.
    std::uintmax_t headerSize = 0;
    // Polls every 50 ms for up to two minutes. The first size seen of the .part file is taken as
    // the header, and the loop stops once more than 100000 bytes follow it.
    for (int wait = 0; wait < 2400; ++wait) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(partial, error);
        if (!error && headerSize == 0) headerSize = size;
        if (!error && size > headerSize + 100000) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream outputFile(outputPath);
    const std::string output((std::istreambuf_iterator<char>(outputFile)), std::istreambuf_iterator<char>());
    // The program must exit on its own with status 1, not be ended by the signal.
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("capture: interrupted; " + path.string() + " holds the first "), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(partial));

    const MediaFile media = readMedia(path.string(), [](int, double, const std::vector<std::uint8_t>&) {});
    EXPECT_EQ(media.error, "");
    EXPECT_GT(media.pictures, 0);
    // At 50 pictures a second and 48000 samples a second, each picture carries 960 samples, then
    // doubled. For example, 30 pictures give 30 * 48000 / 50 * 2 = 57600 values.
    EXPECT_EQ(media.sound.size(), static_cast<std::size_t>(media.pictures) * 48000 / 50 * 2);
    std::filesystem::remove_all(directory);
}

}  // namespace
