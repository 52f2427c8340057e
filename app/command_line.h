// The demo's command line: it takes no arguments, but answers --help and --version.
#pragma once

#include <cstdio>
#include <optional>

// When the arguments (argv[1] on) hold -h/--help or --version, prints the usage or the version to
// `out` and returns the exit code; otherwise returns nothing and the demo starts. Every other
// argument is ignored.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out);
