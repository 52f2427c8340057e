// Runs the built xmrender on small modules written into a temporary folder:
// exit codes, error lines and the length of what it renders.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "music/engine.h"
#include "tests/music/test_modules.h"

namespace {

namespace fs = std::filesystem;

// Holds one run's results. status is xmrender's exit code, or -1 when the shell did not exit
// normally. errors is the text of stderr.txt. output is the text of stdout.txt, which only a run
// without a tail writes.
struct Outcome {
    int status = -1;
    std::string errors;
    std::string output;
};

// Reads the whole file as raw bytes. A missing file leaves the stream failed, so both iterators
// are at the end at once and the result is an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian 32-bit value starting at `at`, from the top byte at + 3 down to the byte
// at `at`. Four 0xFF bytes give 0xFFFFFFFF. There is no bounds check, so the caller must keep at +
// 4 within bytes.
std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Reads a 64-bit little-endian value as two words: the low one at `at` and the high one at at + 4.
// This is the layout of the sizes in an RF64 file's ds64 chunk.
std::uint64_t u64_at(const std::string& bytes, std::size_t at) {
    return u32_at(bytes, at) | std::uint64_t{u32_at(bytes, at + 4)} << 32;
}

// Each test gets a fresh folder holding song.xm (the test modules' basic song) and junk.xm. It
// runs the built xmrender through the shell and reads back what it wrote.
class XmrenderCli : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        // The process id and the test's name keep concurrent test processes and the tests of one
        // process from sharing files.
        dir = fs::temp_directory_path() / ("xmrender_cli_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        const std::vector<std::uint8_t> bytes = xm_write(basic_module());
        std::ofstream(dir / "song.xm", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // This is text that is not a module, for the failure test expecting "the header stores no
        // patterns".
        std::ofstream(dir / "junk.xm", std::ios::binary) << "not a module at all";
    }
    // This removes every output, the FIFO and the captured streams along with the folder.
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }

    // `tail` follows the arguments in the shell command, e.g. a pipe.
    Outcome run(const std::string& arguments, const std::string& tail = "") const {
        // stderr always goes to stderr.txt. Without a tail, stdout goes to stdout.txt; with one,
        // the tail decides where stdout goes (a pipe, a file or a descriptor).
        const std::string command = std::string(XMRENDER) + " " + arguments + " 2>" + path("stderr.txt") +
                                    (tail.empty() ? " >" + path("stdout.txt") : " " + tail);
        Outcome result;
        const int raw = std::system(command.c_str());
        // std::system returns a wait status. A run ended by a signal maps to -1, so it fails every
        // status check.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.errors = read_file(path("stderr.txt"));
        result.output = read_file(path("stdout.txt"));
        return result;
    }

    // Frames in a rendered stereo 16-bit WAV file, checked header.
    std::uint64_t frames(const char* name, std::uint32_t rate = 48000) const {
        std::ifstream in(path(name), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Below the 44 bytes of a canonical header, the test returns 0 before reading any field,
        // so the expectations fail without reading past the string.
        EXPECT_GE(bytes.size(), 44u);
        if (bytes.size() < 44) return 0;
        auto u32 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at])) |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 2])) << 16 |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
        };
        // These are the canonical header's fields: channels at 22 and bits per sample at 34 are
        // 16-bit, so the mask drops the next field. Rate is at 24 and the data size at 40. A data
        // size equal to the bytes after the header means the header was finished, not left as a
        // streaming one.
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(u32(22) & 0xFFFF, 2u);  // channels
        EXPECT_EQ(u32(24), rate);
        EXPECT_EQ(u32(34) & 0xFFFF, 16u);  // bits per sample
        EXPECT_EQ(u32(40), bytes.size() - 44);
        // A stereo 16-bit frame is 4 bytes, so a 1 s render of 192044 bytes gives 48000 frames.
        return (bytes.size() - 44) / 4;
    }
};

TEST_F(XmrenderCli, UsageErrorsExitTwo) {
    // Every one of these malformed command lines must exit 2 and say something on stderr. The
    // cases are: too few or too many names, an unknown option, an option without a value or with a
    // non-number, and values out of range. They also include --loops with --seconds together, and
    // rates below 8000, above 192000 or not whole.
    for (const char* arguments : {"", "only_one_argument", "a b c", "--frobnicate a b", "--loops", "--loops x a b",
                                  "--seconds -1 a b", "--volume 26 a b", "--loops 1 --seconds 2 a b", "--rate 7999 a b",
                                  "--rate 192001 a b", "--rate 44100.5 a b"}) {
        const Outcome result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_FALSE(result.errors.empty()) << arguments;
    }
    // The first line names the option and echoes the bad value; ranges are numbers.
    const struct {
        const char* arguments;
        const char* line;
    } lines[] = {
        {"--loops", "xmrender: --loops needs a value\n"},
        {"--volume 26 a b", "xmrender: --volume wants a number from 0 to 25, not '26'\n"},
        {"--max-seconds x a b", "xmrender: --max-seconds wants a number from 0 to 10000000, not 'x'\n"},
        {"--seconds 0 a b", "xmrender: --seconds wants a number above 0, not '0'\n"},
        {"--frobnicate a b", "xmrender: unknown option '--frobnicate'\n"},
        {"a b.mp3", "xmrender: the output's name must end in .wav, .flac or .ogg, not 'b.mp3'\n"},
        {"a wav", "xmrender: the output's name must end in .wav, .flac or .ogg, not 'wav'\n"},
    };
    for (const auto& c : lines) {
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        // Only the first line is compared. If stderr has no newline, find gives npos, and npos + 1
        // wraps to 0, so the compared text is empty and the check fails.
        EXPECT_EQ(result.errors.substr(0, result.errors.find('\n') + 1), c.line);
    }
    for (const char* arguments : {"--help", "-h"}) {
        const Outcome result = run(arguments);
        EXPECT_EQ(result.status, 0) << arguments;
        // Help goes to stdout with status 0, and it spells out the exit codes these tests rely on.
        EXPECT_NE(result.output.find("Exit status: 0 done, 1 failure"), std::string::npos) << result.output;
    }
    const Outcome version = run("--version");
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 returns 0 only when the output starts with "xmrender ".
    EXPECT_EQ(version.output.rfind("xmrender ", 0), 0u) << version.output;
}

TEST_F(XmrenderCli, NeverWritesOverTheSong) {
    const std::string before = read_file(path("song.xm"));
    // The second path reaches the song through ".", so the refusal cannot rest on comparing the
    // strings as given. The message echoes the output path exactly as it was passed.
    for (const std::string& out : {path("song.xm"), (dir / "." / "song.xm").string()}) {
        const Outcome result = run(path("song.xm") + " " + out);
        EXPECT_EQ(result.status, 2) << out;
        EXPECT_EQ(result.errors, "xmrender: will not write over the song being read: " + out + "\n");
    }
    // Standard output opened on the song by the shell, without truncating it.
    const Outcome result = run(path("song.xm") + " -", "1<>" + path("song.xm"));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "xmrender: will not write over the song being read: - (standard output)\n");
    EXPECT_EQ(read_file(path("song.xm")), before);
}

TEST_F(XmrenderCli, DashWritesToStandardOutput) {
    // Into a pipe: a streaming header whose sizes read "unknown", then exactly the samples.
    const Outcome piped = run("--seconds 1 " + path("song.xm") + " -", "| cat >" + path("piped.wav"));
    ASSERT_EQ(piped.status, 0) << piped.errors;
    const std::string bytes = read_file(path("piped.wav"));
    // A pipe cannot be sought back to patch the header. The result is the 44-byte header with both
    // sizes left at 0xFFFFFFFF, followed by exactly 48000 frames of 4 bytes.
    ASSERT_EQ(bytes.size(), 44u + 48000 * 4);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(u32_at(bytes, 4), 0xFFFFFFFFu);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32_at(bytes, 40), 0xFFFFFFFFu);
    // When stdout carries the audio, the summary has to go to stderr.
    EXPECT_NE(piped.errors.find("1.00 s rendered"), std::string::npos) << "the summary goes to stderr";
    // Into a file: the same samples under a finished header.
    const Outcome redirected = run("--seconds 1 " + path("song.xm") + " -", ">" + path("redirected.wav"));
    ASSERT_EQ(redirected.status, 0) << redirected.errors;
    // A redirect makes stdout a seekable file, so frames() finds a finished header. The samples
    // after byte 44 must equal the piped ones.
    EXPECT_EQ(frames("redirected.wav"), 48000u);
    EXPECT_EQ(read_file(path("redirected.wav")).substr(44), bytes.substr(44));
}

TEST_F(XmrenderCli, SecondsAboveTheCapAreCutWithAWord) {
    // --seconds above --max-seconds is cut to the cap with a one-line warning rather than refused:
    // exit 0 and 1 s of audio. The summary on stdout names the limit.
    const Outcome result = run("--seconds 5 --max-seconds 1 " + path("song.xm") + " " + path("out.wav"));
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "xmrender: --seconds 5 is above --max-seconds 1: rendering 1 s\n");
    EXPECT_EQ(frames("out.wav"), 48000u);
    EXPECT_NE(result.output.find("stopped at the --max-seconds limit of 1 s"), std::string::npos) << result.output;
}

// --loops n plays n + 1 passes, and the summary ends by naming the song's restart point.
TEST_F(XmrenderCli, SummarySaysHowTheSongRepeats) {
    const struct {
        const char* arguments;
        const char* words;
    } cases[] = {
        {"", "; played once through; the song repeats from order 0, row 0\n"},
        {"--loops 1 ", "; played twice through; the song repeats from order 0, row 0\n"},
        {"--loops 2 ", "; played 3 times through; the song repeats from order 0, row 0\n"},
    };
    for (const auto& c : cases) {
        const Outcome result = run(c.arguments + path("song.xm") + " " + path("out.wav"));
        ASSERT_EQ(result.status, 0) << c.arguments;
        EXPECT_EQ(result.output.rfind("\"test\": ", 0), 0u) << "title without padding: " << result.output;
        // This guard keeps substr below from throwing when the output is shorter than the expected
        // ending.
        ASSERT_GE(result.output.size(), std::string(c.words).size());
        EXPECT_EQ(result.output.substr(result.output.size() - std::string(c.words).size()), c.words);
    }
}

// Ctrl-C ends a render with a file whose header counts what was written: a plain WAV, or RF64
// when the render could pass 4 GiB (100000 s would be 19.2 GB).
TEST_F(XmrenderCli, InterruptedRendersLeaveValidFiles) {
    // 20000 s at 48000 frames of 4 bytes is 3.84 GB, below 4 GiB, so it can stay a plain WAV.
    // 100000 s is 19.2 GB, which needs RF64.
    for (const char* seconds : {"20000", "100000"}) {
        const std::string out = path("cut.wav");
        // exec makes the subshell's pid xmrender's own, so the SIGINT reaches it. --max-seconds
        // 1e7 lifts the cap to its highest allowed value so these lengths are not cut.
        const std::string command = "exec " + std::string(XMRENDER) + " --max-seconds 1e7 --seconds " + seconds + " " +
                                    path("song.xm") + " " + out + " >/dev/null 2>&1";
        std::FILE* pipe =
            popen(("(" + command + ") & pid=$!; sleep 0.3; kill -INT $pid; wait $pid; echo $?").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char status[16] = {};
        ASSERT_NE(std::fgets(status, sizeof status, pipe), nullptr);
        pclose(pipe);
        EXPECT_STREQ(status, "1\n") << seconds;
        const std::string bytes = read_file(out);
        // More than 100 bytes means audio was written past any header before the interrupt.
        ASSERT_GT(bytes.size(), 100u) << seconds;
        if (std::string(seconds) == "20000") {
            // For the WAV, frames() checks that the header's data size matches what is on disk.
            EXPECT_GT(frames("cut.wav"), 0u);
            continue;
        }
        // RF64 keeps "ds64" at 12. Its 64-bit RIFF size is at 20, its data size at 28 and its
        // frame count at 36, each checked against the file's actual length.
        ASSERT_EQ(bytes.substr(0, 4), "RF64");
        ASSERT_EQ(bytes.substr(12, 4), "ds64");
        // The data chunk is found by searching from 16, after the ds64 chunk's id and size. Its
        // size is all bytes after its own 8-byte header, and dividing by 4 bytes per stereo 16-bit
        // frame gives the frame count.
        const std::size_t data = bytes.find("data", 16);
        ASSERT_NE(data, std::string::npos);
        EXPECT_EQ(u64_at(bytes, 28), bytes.size() - data - 8) << "the data size in ds64";
        EXPECT_EQ(u64_at(bytes, 20), bytes.size() - 8) << "the RIFF size in ds64";
        EXPECT_EQ(u64_at(bytes, 36), (bytes.size() - data - 8) / 4) << "the frame count";
        fs::remove(out);
    }
}

// Each failure must exit 1 and write exactly one line whose start says why. A leading @ takes a
// resource id instead of a path.
TEST_F(XmrenderCli, UnreadableOrRefusedFilesExitOneWithOneLineSayingWhy) {
    const struct {
        std::string arguments;
        std::string line;  // how the error line begins
        // By default there is no tail, so stdout goes to stdout.txt. With ">/dev/full", every
        // write to stdout fails with "No space left on device".
        std::string tail = "";
    } cases[] = {
        {path("missing.xm") + " " + path("out.wav"),
         "xmrender: " + path("missing.xm") + ": No such file or directory\n"},
        {path("junk.xm") + " " + path("out.wav"),
         "xmrender: " + path("junk.xm") + ": not a module this player reads: the header stores no patterns"},
        {"@7 " + path("out.wav"), "xmrender: @7: no module data"},
        {"@x " + path("out.wav"), "xmrender: @x: not a resource id"},
        {path("song.xm") + " " + path("no/such/folder/out.wav"), "xmrender: cannot write"},
        // What the path names is said before anything reads it (a FIFO would block the read).
        {path("empty.xm") + " " + path("out.wav"), "xmrender: " + path("empty.xm") + ": is empty"},
        {dir.string() + " " + path("out.wav"), "xmrender: " + dir.string() + ": is a directory"},
        {path("fifo.xm") + " " + path("out.wav"), "xmrender: " + path("fifo.xm") + ": not a regular file"},
        {"--seconds 1 " + path("song.xm") + " -", "xmrender: cannot write -: No space left on device", ">/dev/full"},
    };
    // The empty file and the FIFO are made only after the case table is built, since the table
    // needs only their paths.
    std::ofstream(dir / "empty.xm").close();
    ASSERT_EQ(::mkfifo(path("fifo.xm").c_str(), 0600), 0);
    for (const auto& c : cases) {
        const Outcome result = run(c.arguments, c.tail);
        EXPECT_EQ(result.status, 1) << c.arguments;
        ASSERT_FALSE(result.errors.empty()) << c.arguments;
        // The only newline must be the last character, so the error is one line.
        EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << result.errors;
        EXPECT_EQ(result.errors.rfind(c.line, 0), 0u) << result.errors;
    }
}

TEST_F(XmrenderCli, SecondsRenderExactlyThatLong) {
    // 2.5 s at 48000 frames per second is 120000 frames.
    ASSERT_EQ(run("--seconds 2.5 " + path("song.xm") + " " + path("out.wav")).status, 0);
    EXPECT_EQ(frames("out.wav"), 120000u);
    // Longer than one pass of the song: it loops as the demo does.
    ASSERT_EQ(run("--seconds 20 " + path("song.xm") + " " + path("long.wav")).status, 0);
    EXPECT_EQ(frames("long.wav"), 960000u);
}

TEST_F(XmrenderCli, LoopsAddWholePasses) {
    // One pass: 64 rows of 6 ticks of 960 frames; the render stops at the
    // block in which the next pass would begin.
    constexpr std::uint64_t PASS = 64 * 6 * 960;
    ASSERT_EQ(run(path("song.xm") + " " + path("once.wav")).status, 0);
    // --loops 2 gives three passes, so the bounds are three PASS lengths.
    ASSERT_EQ(run("--loops 2 " + path("song.xm") + " " + path("thrice.wav")).status, 0);
    const std::uint64_t once = frames("once.wav");
    const std::uint64_t thrice = frames("thrice.wav");
    EXPECT_LE(once, PASS);
    EXPECT_GT(once + music::BLOCK_FRAMES, PASS);
    EXPECT_LE(thrice, 3 * PASS);
    EXPECT_GT(thrice + music::BLOCK_FRAMES, 3 * PASS);
}

TEST_F(XmrenderCli, OtherRatesKeepTheSongsLength) {
    // 130 BPM: a tick of 2.5 s / 130 is no whole number of frames at any of these rates.
    XmModule module = basic_module();
    module.bpm = 130;
    const std::vector<std::uint8_t> bytes = xm_write(module);
    std::ofstream(dir / "song130.xm", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(run(path("song130.xm") + " " + path("48000.wav")).status, 0);
    const double seconds = static_cast<double>(frames("48000.wav")) / 48000;
    EXPECT_NEAR(seconds, 64 * 6 * 2.5 / 130, 0.03) << "one pass, less what ends inside a block";
    for (const std::uint32_t rate : {8000u, 44100u, 96000u, 192000u}) {
        const std::string name = std::to_string(rate) + ".wav";
        ASSERT_EQ(run("--rate " + std::to_string(rate) + " " + path("song130.xm") + " " + path(name.c_str())).status,
                  0);
        // At every other rate the length may differ from the 48000 render by at most one tick, 2.5
        // / 130 s.
        EXPECT_NEAR(static_cast<double>(frames(name.c_str(), rate)) / rate, seconds, 2.5 / 130) << rate;
    }
}

// The output's extension names its format: FLAC holds exactly the WAV's samples, Ogg Vorbis the
// same length at the same rate. Three seconds span the WAV header's updates, which must leave the
// other formats alone.
TEST_F(XmrenderCli, ExtensionChoosesTheFormat) {
    // This reads a file with libsndfile, filling info and returning the interleaved 16-bit
    // samples. A file that fails to open reports no frames and yields an empty vector.
    auto read = [&](const char* name, SF_INFO& info) {
        info = {};
        SNDFILE* file = sf_open(path(name).c_str(), SFM_READ, &info);
        std::vector<short> samples(static_cast<std::size_t>(info.frames * info.channels));
        if (file != nullptr) sf_readf_short(file, samples.data(), info.frames);
        sf_close(file);
        return samples;
    };
    const struct {
        const char* name;
        int format;
    } cases[] = {
        {"out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"out.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"OUT.FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    };
    std::vector<short> wav;
    for (const auto& c : cases) {
        const Outcome result = run("--seconds 3 " + path("song.xm") + " " + path(c.name));
        ASSERT_EQ(result.status, 0) << c.name << ": " << result.errors;
        SF_INFO info;
        const std::vector<short> samples = read(c.name, info);
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_EQ(info.samplerate, 48000) << c.name;
        EXPECT_EQ(info.channels, 2) << c.name;
        EXPECT_EQ(info.frames, 3 * 48000) << c.name;
        // The WAV comes first in the table and becomes the reference. The lossless FLAC outputs
        // must equal it sample for sample, while Vorbis is held only to the same length and rate.
        if (wav.empty()) wav = samples;
        const bool lossless = (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
        EXPECT_TRUE(!lossless || samples == wav) << c.name << " holds other samples than the WAV";
    }
}

TEST_F(XmrenderCli, RendersItsOwnSong) {
    // @100 takes the module by resource id instead of a path, and 1 s still comes out as 48000
    // frames.
    ASSERT_EQ(run("--seconds 1 @100 " + path("song.wav")).status, 0);
    EXPECT_EQ(frames("song.wav"), 48000u);
}

// A module cut short still plays (its missing data as silence), and says how much is missing.
TEST_F(XmrenderCli, CutModulesSayWhatTheyLack) {
    const std::string whole = read_file(path("song.xm"));
    for (const std::size_t cut : {std::size_t{1}, std::size_t{100}}) {
        // Dropping 1 byte and then 100 bytes from the end must produce exactly the same warning
        // with the count. A song cut short still renders and exits 0.
        std::ofstream(path("cut.xm"), std::ios::binary) << whole.substr(0, whole.size() - cut);
        const Outcome result = run("--seconds 1 " + path("cut.xm") + " " + path("out.wav"));
        EXPECT_EQ(result.status, 0) << cut;
        EXPECT_EQ(result.errors, "xmrender: " + path("cut.xm") + ": the module is cut short by " + std::to_string(cut) +
                                     " bytes; they play as silence\n");
    }
    // The whole song must produce no warning at all.
    EXPECT_EQ(run("--seconds 1 " + path("song.xm") + " " + path("out.wav")).errors, "");
}

}  // namespace
