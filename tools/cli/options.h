// The one command-line reader of every tool: "--name value" and "--name=value", "--" ends the
// options, "-" is an operand (standard input or output), and -h/--help and --version are
// answered at once.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

namespace cli {

struct Option {
    std::string_view name;  // "--loops"
    bool takesValue;
};

struct Given {
    std::string_view name;
    std::string_view value;  // empty for an option without a value
};

struct CommandLine {
    std::vector<Given> options;  // in the order given, each at most once
    std::vector<std::string_view> operands;

    bool has(std::string_view name) const { return find(name) != nullptr; }
    // The value given with the option; null when the option was not given.
    const std::string_view* find(std::string_view name) const;
};

struct Tool {
    const char* name;  // "xmrender": the first word of every message
    const char* help;  // the whole --help text, "usage: ..." first
    std::initializer_list<Option> options;
};

// Reads the arguments after the program's name. --help prints the tool's help and --version its
// version, and the process then exits with EXIT_DONE. A wrong command line (an unknown option, a
// missing value, a value given to an option that takes none, an option given twice) is reported
// in one line, "TOOL: ...", on standard error and gives false: the caller exits with EXIT_USAGE.
bool read_command_line(int argc, char** argv, const Tool& tool, CommandLine& line);

}  // namespace cli
