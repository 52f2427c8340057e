/*
 * The shared command-line helpers: every message is "TOOL: message" on standard error, and each
 * helper returns its exit code.
 */
#include "tools/cli/cli.h"

#include <cstdio>

namespace cli {

namespace {

void say(const char* tool, std::string_view message) {
    // The precision argument prints exactly the view's characters, so the view needs no
    // terminator.
    std::fprintf(stderr, "%s: %.*s\n", tool, static_cast<int>(message.size()), message.data());
}

}  // namespace

// The version text is a macro the build defines.
const char* version() { return WHITEPINE_VERSION; }

bool is_help(std::string_view argument) { return argument == "-h" || argument == "--help"; }

bool is_version(std::string_view argument) { return argument == "--version"; }

void print_version(const char* tool) { std::printf("%s %s\n", tool, version()); }

int usage_error(const char* tool, std::string_view message) {
    say(tool, message);
    return EXIT_USAGE;
}

int failure(const char* tool, std::string_view message) {
    say(tool, message);
    return EXIT_FAILED;
}

}  // namespace cli
