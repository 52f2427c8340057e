/*
 * Turns argv into a CommandLine in one pass. Each argument becomes an operand, the "--" marker,
 * help or version (answered, then the process exits), or a listed option whose value follows '='
 * or is the next argument. The first mistake is reported through usage_error and ends the parse
 * with false.
 */
#include "tools/cli/options.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/cli/cli.h"

namespace cli {

const std::string_view* CommandLine::find(std::string_view name) const {
    for (const Given& given : options)
        if (given.name == name) return &given.value;
    return nullptr;
}

namespace {

const Option* known(const Tool& tool, std::string_view name) {
    for (const Option& option : tool.options)
        if (option.name == name) return &option;
    return nullptr;
}

// Built by appending: "'" + text trips a false overlap warning in GCC 12.
std::string quoted(std::string_view text) { return std::string(1, '\'').append(text).append(1, '\''); }

// Says what is wrong with the command line; false, for the caller to return.
bool wrong(const Tool& tool, const std::string& message) {
    usage_error(tool.name, message);
    return false;
}

bool takes_no_value(const Tool& tool, std::string_view name, std::string_view value) {
    return wrong(tool, std::string(name) + " takes no value, not " + quoted(value));
}

}  // namespace

bool read_command_line(int argc, char** argv, const Tool& tool, CommandLine& line) {
    // Names and values are views into argv; a reused CommandLine starts empty.
    line = {};
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // An empty argument or a lone "-" is shorter than two characters, so it stays an operand.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Only the first '=' splits: "--out=a=b" has the value "a=b".
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        const bool valueAttached = equals != std::string_view::npos;
        if (is_help(name) || is_version(name)) {
            if (valueAttached) return takes_no_value(tool, name, argument.substr(equals + 1));
            if (is_help(name))
                std::fputs(tool.help, stdout);
            else
                print_version(tool.name);
            std::exit(EXIT_DONE);
        }
        const Option* option = known(tool, name);
        if (option == nullptr) return wrong(tool, "unknown option " + quoted(name));
        if (valueAttached && !option->takesValue) return takes_no_value(tool, name, argument.substr(equals + 1));
        Given given{name, {}};
        if (valueAttached) {
            given.value = argument.substr(equals + 1);
        } else if (option->takesValue) {
            if (i + 1 >= argc) return wrong(tool, std::string(name) + " needs a value");
            // The next argument is taken whole even if it starts with '-': "--out --help" gives
            // the value "--help".
            given.value = argv[++i];
        }
        // Checked after the value is read, so "--out a --out" at the end reports a missing value,
        // not a repeat.
        if (line.has(name)) return wrong(tool, std::string(name) + " given twice");
        line.options.push_back(given);
    }
    return true;
}

}  // namespace cli
