// The one command-line reader: both option forms, "--" and "-", and each way a line is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/cli/options.h"

namespace {

// "--seconds" and "--out" are marked true and need a value, while "--once" is marked false and
// takes none. "--help" is not listed here, yet the last error case expects the reader to know it
// as an option that takes no value.
const cli::Tool TOOL = {"tool", "usage: tool\n", {{"--seconds", true}, {"--out", true}, {"--once", false}}};

struct Read {
    bool ok;
    std::string seen;    // "--name=value" per option, then "|", then the operands, space-separated
    std::string errors;  // what went to stderr
};

// The words are taken by value, so the char pointers given to the reader stay valid for the whole
// call. argv starts with the program name, and argc counts it.
Read read(std::vector<std::string> words) {
    std::vector<char*> argv{const_cast<char*>("tool")};
    for (std::string& word : words) argv.push_back(word.data());
    cli::CommandLine line;
    // Capturing starts before the call, so every error line ends up in the result instead of on
    // the console.
    testing::internal::CaptureStderr();
    const bool ok = cli::read_command_line(static_cast<int>(argv.size()), argv.data(), TOOL, line);
    Read result{ok, {}, testing::internal::GetCapturedStderr()};
    // An option given without a value still prints its "=", so "--once" shows as "--once= ".
    for (const cli::Given& given : line.options)
        result.seen.append(given.name).append("=").append(given.value).append(" ");
    result.seen += "|";
    // Each operand is preceded by a space, so one empty operand gives "| " and no operands give
    // "|".
    for (std::string_view operand : line.operands) result.seen.append(" ").append(operand);
    return result;
}

// In the sixth case a lone "-" is an operand and "--" is dropped. After it, "--once" and "-x" are
// operands rather than a repeat or an unknown option.
TEST(CommandLine, ReadsBothFormsAndEndsOptionsAtDoubleDash) {
    const struct {
        std::vector<std::string> words;
        const char* seen;
    } cases[] = {
        {{"--seconds", "5", "a", "b"}, "--seconds=5 | a b"},
        {{"a", "--seconds=5", "b"}, "--seconds=5 | a b"},
        {{"--out=", "a"}, "--out= | a"},          // an empty value is still a value
        {{"--out=x=y"}, "--out=x=y |"},           // the first = splits
        {{"--seconds", "-1"}, "--seconds=-1 |"},  // the next word is the value, whatever it is
        {{"--once", "-", "--", "--once", "-x"}, "--once= | - --once -x"},
        {{"--", "--help"}, "| --help"},
        {{""}, "| "},
    };
    for (const auto& c : cases) {
        const Read got = read(c.words);
        EXPECT_TRUE(got.ok) << c.seen << ": " << got.errors;
        EXPECT_EQ(got.seen, c.seen);
        EXPECT_EQ(got.errors, "");
    }
}

// Each message starts with the tool's name, names the option as written before any "=", and ends
// with a single newline.
TEST(CommandLine, WrongLinesAreOneLineNamingTheOption) {
    const struct {
        std::vector<std::string> words;
        const char* error;
    } cases[] = {
        {{"--loud"}, "tool: unknown option '--loud'\n"},
        {{"--loud=3"}, "tool: unknown option '--loud'\n"},
        {{"-x", "a"}, "tool: unknown option '-x'\n"},
        {{"--second", "5"}, "tool: unknown option '--second'\n"},  // no abbreviations
        {{"a", "--seconds"}, "tool: --seconds needs a value\n"},
        {{"--once=yes"}, "tool: --once takes no value, not 'yes'\n"},
        {{"--once", "--once"}, "tool: --once given twice\n"},
        {{"--out", "a", "--out=b"}, "tool: --out given twice\n"},
        {{"--help=1"}, "tool: --help takes no value, not '1'\n"},
    };
    for (const auto& c : cases) {
        const Read got = read(c.words);
        EXPECT_FALSE(got.ok) << c.error;
        EXPECT_EQ(got.errors, c.error);
    }
}

}  // namespace
