#include "tools/cli/cli.h"

#include <cstdio>

namespace cli {

const char* version() { return WHITEPINE_VERSION; }

bool is_help(std::string_view argument) { return argument == "-h" || argument == "--help"; }

bool is_version(std::string_view argument) { return argument == "--version"; }

void print_version(const char* tool) { std::printf("%s %s\n", tool, version()); }

}  // namespace cli
