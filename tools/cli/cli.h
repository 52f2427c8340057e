// What every tool's command line shares: the version, the exit codes and the one-line messages.
#pragma once

#include <string_view>

namespace cli {

// Every tool ends with one of these.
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

// "TOOL: message" on standard error; each returns the exit code that goes with it.
int usage_error(const char* tool, std::string_view message);
int failure(const char* tool, std::string_view message);

}  // namespace cli
