// Runs the built pngdecode on files written into a temporary folder: the
// columns of its rows, the failure's name and reason after the first seven,
// and its exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image/png_errors.h"
#include "tools/png_writer/png_writer.h"

namespace {

namespace fs = std::filesystem;

// The result of one run: status is the exit code, or -1 if the pipe could not open or the process
// did not exit normally.
struct Outcome {
    int status = -1;
    std::vector<std::string> lines;  // stdout and stderr together
};

Outcome run_pngdecode(const std::string& arguments) {
    // 2>&1 sends stderr into the same pipe, so error lines and rows arrive in one stream.
    const std::string command = std::string(PNGDECODE) + " " + arguments + " 2>&1";
    Outcome run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string output;
    std::array<char, 4096> buffer;
    while (const size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), got);
    const int raw = pclose(pipe);
    // WIFEXITED is false for a process killed by a signal; that case is reported as -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream in(output);
    // A final newline adds no empty line, and a last line without a newline is still kept.
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

// Splits on tabs; getline drops an empty field after a trailing tab.
std::vector<std::string> columns(const std::string& row) {
    std::vector<std::string> parts;
    std::istringstream in(row);
    for (std::string part; std::getline(in, part, '\t');) parts.push_back(part);
    return parts;
}

// The detail column prints the enum's numeric value.
std::string number(PngDetail detail) { return std::to_string(static_cast<uint32_t>(detail)); }

class PngdecodeCli : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        // The process id and test name keep concurrent runs and separate tests from sharing a
        // folder.
        dir = fs::temp_directory_path() / ("pngdecode_cli_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // A 2 × 1 picture of 8-bit RGBA (colour type 6): 8 bytes, 4 per pixel.
        const pngwrite::Bytes good = pngwrite::encode_png({1, 2, 3, 4, 5, 6, 7, 8}, 2, 1, 8, 6);
        write("good.png", good);
        // The first 20 bytes, fewer than the 29 the tool needs to accept a PNG.
        write("short.png", pngwrite::Bytes(good.begin(), good.begin() + 20));
        pngwrite::Bytes plte = good;
        // Offset 33 is the 8-byte signature plus the 25-byte IHDR chunk (length, type, 13 data
        // bytes, CRC). The inserted chunk follows IHDR: length 3, type PLTE, 3 data bytes and a
        // zero CRC.
        plte.insert(plte.begin() + 33, {0, 0, 0, 3, 'P', 'L', 'T', 'E', 1, 2, 3, 0, 0, 0, 0});
        write("plte.png", plte);
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const char* name, const pngwrite::Bytes& bytes) const {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string path(const char* name) const { return (dir / name).string(); }
};

// All four files go to one run, so the output is a header row followed by one row per file, in
// argument order.
TEST_F(PngdecodeCli, EachRowEndsWithTheFailuresNameAndReason) {
    const struct {
        const char* file;
        const char* error;
        std::string detail;
        const char* name;
        const char* reason;
    } rows[] = {
        {"good.png", "0", "0", "None", "no error"},
        {"short.png", "3", number(PngDetail::SourceTooShort), "SourceTooShort",
         "not a PNG file: source shorter than 29 bytes"},
        {"plte.png", "5", number(PngDetail::CriticalChunk), "CriticalChunk",
         "unsupported chunk: a critical chunk other than IDAT or IEND"},
        {"missing.png", "2", number(PngDetail::FileNotOpened), "FileNotOpened",
         "cannot read the file: No such file or directory"},
    };
    std::string arguments;
    for (const auto& row : rows) {
        arguments += ' ';
        arguments += path(row.file);
    }
    const Outcome run = run_pngdecode(arguments);
    // One failing file is enough to make the exit code 1.
    EXPECT_EQ(run.status, 1) << "some files failed";
    ASSERT_EQ(run.lines.size(), 1 + std::size(rows));
    // Ten columns; the full path comes last.
    EXPECT_EQ(run.lines[0], "file\terror\tdetail\twidth\theight\tformat\tsha256\tfailure\treason\tpath");
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::vector<std::string> got = columns(run.lines[i + 1]);
        ASSERT_EQ(got.size(), 10u) << run.lines[i + 1];
        EXPECT_EQ(got[9], path(rows[i].file));
        EXPECT_EQ(got[0], rows[i].file);
        EXPECT_EQ(got[1], rows[i].error) << rows[i].file;
        EXPECT_EQ(got[2], rows[i].detail) << rows[i].file;
        // Only good.png decodes, so every later row must have "-" in the sha256 column.
        EXPECT_EQ(got[6] == "-", i > 0) << rows[i].file << ": only a decoded picture has a checksum";
        EXPECT_EQ(got[7], rows[i].name) << rows[i].file;
        EXPECT_EQ(got[8], rows[i].reason) << rows[i].file;
    }
}

TEST_F(PngdecodeCli, TimingColumnComesLast) {
    // --repeat adds an eleventh column, best_us, after the path.
    const Outcome run = run_pngdecode("--repeat 2 " + path("good.png"));
    EXPECT_EQ(run.status, 0) << "every file decoded";
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_EQ(columns(run.lines[0]).back(), "best_us");
    const std::vector<std::string> got = columns(run.lines[1]);
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got[7], "None");
    // The timing value is not fixed, so the test only checks that it has a digit.
    EXPECT_NE(got[10].find_first_of("0123456789"), std::string::npos);
}

TEST_F(PngdecodeCli, UsageErrorsExitTwo) {
    // No arguments, an unknown option, a missing value, a count of 0 and a count that is not a
    // number each give exactly one line, starting "pngdecode: ", and exit code 2.
    for (const char* arguments : {"", "--bogus a.png", "--repeat", "--repeat 0 a.png", "--repeat x a.png"}) {
        const Outcome run = run_pngdecode(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        ASSERT_EQ(run.lines.size(), 1u) << arguments;
        EXPECT_EQ(run.lines[0].rfind("pngdecode: ", 0), 0u) << arguments;
    }
    const Outcome bad = run_pngdecode("--repeat x a.png");
    EXPECT_EQ(bad.lines.at(0), "pngdecode: --repeat wants a count from 1 to 1000000, not 'x'");
    EXPECT_EQ(run_pngdecode("--repeat").lines.at(0), "pngdecode: --repeat needs a value");
    // Help and version end with exit code 0.
    for (const char* arguments : {"--help", "-h", "--version"}) EXPECT_EQ(run_pngdecode(arguments).status, 0);
    EXPECT_EQ(run_pngdecode("--version").lines.at(0).rfind("pngdecode ", 0), 0u);
}

// A folder is named as one, not as memory running out, and a FIFO as what it
// is, unread (reading would wait for a writer); two files of one name are told
// apart by their paths.
TEST_F(PngdecodeCli, FoldersAndSameNamesAreToldApart) {
    // Two files named gvim.png in different folders: the file column shows the same name for both,
    // so only the path column tells them apart.
    fs::create_directories(dir / "16x16" / "apps");
    fs::create_directories(dir / "32x32" / "apps");
    fs::copy_file(dir / "good.png", dir / "16x16" / "apps" / "gvim.png");
    fs::copy_file(dir / "short.png", dir / "32x32" / "apps" / "gvim.png");
    // mkfifo returns 0 on success. The tool must report the FIFO without reading it.
    ASSERT_EQ(::mkfifo(path("fifo.png").c_str(), 0600), 0);
    const Outcome run = run_pngdecode(path("16x16") + " " + (dir / "16x16/apps/gvim.png").string() + " " +
                                      (dir / "32x32/apps/gvim.png").string() + " " + path("fifo.png"));
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 5u);
    const std::vector<std::string> folder = columns(run.lines[1]);
    ASSERT_EQ(folder.size(), 10u);
    EXPECT_EQ(folder[1], "2");
    EXPECT_EQ(folder[2], number(PngDetail::FileNotOpened));
    EXPECT_EQ(folder[8], "is a directory");
    EXPECT_EQ(columns(run.lines[4]).at(8), "not a regular file");
    EXPECT_EQ(columns(run.lines[2])[9], (dir / "16x16/apps/gvim.png").string());
    EXPECT_EQ(columns(run.lines[3])[9], (dir / "32x32/apps/gvim.png").string());
}

}  // namespace
