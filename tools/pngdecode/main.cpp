// pngdecode: decodes PNG files with the demo's decoder and prints one
// tab-separated row per file (error, detail, size, format, SHA-256 of the
// pixels, the failed check's name and the reason), optionally with the best of
// N timed decodes from memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "image/png_image.h"
#include "tools/cli/cli.h"
#include "tools/cli/file_checks.h"
#include "tools/cli/options.h"
#include "tools/pngdecode/decode_row.h"

namespace {

const char* const HELP =
    "usage: pngdecode [--repeat N] FILE...\n"
    "Decodes each PNG file and prints a header line and one row per file:\n"
    "file, error code, detail number, width, height, format code, the\n"
    "SHA-256 of the decoded pixels ('-' when there are none), the name of the\n"
    "failed check ('None' when the decode succeeded), the reason in words and\n"
    "the path as given, tab-separated.\n"
    "  --repeat N  also decode each file N times from memory and add the\n"
    "              column best_us: the fastest decode in microseconds\n"
    "  -h, --help  show this text\n"
    "  --version   show the version\n"
    "Options take their value as --name VALUE or --name=VALUE; -- ends the\n"
    "options.\n"
    "Exit status: 0 done (every file decoded), 1 when any file failed (every\n"
    "file still gets its row), 2 wrong usage.\n";

const cli::Tool TOOL = {"pngdecode", HELP, {{"--repeat", true}}};

// Best time of `repeat` decodes of the file from memory, or "-" when the
// file cannot be read.
std::string best_microseconds(const std::string& path, long repeat) {
    // The file is read into memory once, so the timed loop measures decoding and not disk reads; a
    // file that cannot be opened gives '-'.
    std::ifstream file(path, std::ios::binary);
    if (!file) return "-";
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // png_new_from_bytes takes a 32-bit length, so a larger file gets '-' and is not truncated.
    if (bytes.size() > UINT32_MAX) return "-";
    // Starting at the maximum lets the first run set the best.
    auto best = std::chrono::steady_clock::duration::max();
    for (long i = 0; i < repeat; ++i) {
        // Each timing covers creating, decoding and freeing the image. A run whose image could not
        // be created is still timed.
        const auto start = std::chrono::steady_clock::now();
        PngImage* image = png_new_from_bytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (image != nullptr) png_decode(image);
        png_free(image);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed < best) best = elapsed;
    }
    // Rounded down to whole microseconds, so a decode under one microsecond prints 0.
    return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(best).count());
}

}  // namespace

int main(int argc, char** argv) {
    cli::check_stdout_at_exit(TOOL.name);
    cli::CommandLine line;
    if (!cli::read_command_line(argc, argv, TOOL, line)) return cli::EXIT_USAGE;
    long repeat = 0;
    if (const std::string_view* value = line.find("--repeat")) {
        const std::string text(*value);
        char* end = nullptr;
        repeat = std::strtol(text.c_str(), &end, 10);
        // strtol leaves end at the first unparsed character, so trailing text such as '5x' is
        // refused. An empty value is refused before end is looked at.
        if (text.empty() || *end != '\0' || repeat < 1 || repeat > 1000000)
            return cli::usage_error(TOOL.name, "--repeat wants a count from 1 to 1000000, not '" + text + "'");
    }
    const std::vector<std::string> files(line.operands.begin(), line.operands.end());
    if (files.empty()) return cli::usage_error(TOOL.name, "no files given");

    // best_us joins the header only when --repeat was given, since repeat stays 0 otherwise.
    std::printf("%s%s\n", DECODE_ROW_HEADER, repeat > 0 ? "\tbest_us" : "");
    int status = cli::EXIT_DONE;
    for (const std::string& path : files) {
        std::string row = decode_row(path);
        // The column after the file name is the error code, and only '\t0\t' there counts as
        // success, so '\t10\t' still fails. A failure sets exit status 1, but every file still
        // gets its row.
        if (row.compare(row.find('\t'), 3, "\t0\t") != 0) status = cli::EXIT_FAILED;
        // The timing goes after all of decode_row's columns, so the earlier columns keep their
        // places.
        if (repeat > 0) row += '\t' + best_microseconds(path, repeat);
        std::printf("%s\n", row.c_str());
    }
    return status;
}
