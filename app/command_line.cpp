/*
 * Looks through the arguments from argv[1] on for a help or version request. When it finds one, it
 * prints to the given stream and returns exit code 0. Otherwise it returns nullopt and the caller
 * starts the demo.
 */
#include "app/command_line.h"

#include <string_view>

namespace {

constexpr const char* USAGE =
    "usage: whitepine [--help | --version]\n"
    "Shows Whitepine Dells, a real-time winter demo by Glimmerax, in a 600x600 window: a snowy valley,\n"
    "three layers of snowflakes, a floating logo and two dancing lines of text, while its own\n"
    "tracker-module player plays the song \"Whitepine Nocturne\". Escape or closing the window quits.\n"
    "The pictures are read from RC/ in the working folder when it holds them all, otherwise from the\n"
    "installed copy (../share/whitepine/RC from the program's folder); without them, or without a\n"
    "sound device, it says so and runs on. Any other argument is ignored.\n"
    "\n"
    "  -h, --help  show this text and exit\n"
    "  --version   show the version and exit\n";

}  // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out) {
    // The first matching argument wins: "--version --help" prints only the version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::fputs(USAGE, out);
            return 0;
        }
        if (argument == "--version") {
            std::fprintf(out, "whitepine %s\n", WHITEPINE_VERSION);
            return 0;
        }
    }
    // Also reached when argc is 1, where the loop body never runs.
    return std::nullopt;
}
