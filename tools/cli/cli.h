// What every tool's command line shares: the version, --help and --version, and the exit codes.
#pragma once

#include <string_view>

namespace cli {

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// The project's version, set once in the top CMakeLists.txt.
const char* version();

// "-h" or "--help"; "--version".
bool is_help(std::string_view argument);
bool is_version(std::string_view argument);

// Prints "TOOL VERSION" on standard output.
void print_version(const char* tool);

}  // namespace cli
