// Every PngSuite file gives exactly the row its EXPECTED.tsv lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/pngdecode/decode_row.h"

namespace {

const std::filesystem::path SUITE = std::filesystem::path(WHITEPINE_TESTDATA) / "png" / "pngsuite";

// The columns EXPECTED.tsv lists: file to sha256, before the words.
std::string first_seven_columns(const std::string& row) {
    size_t end = 0;
    for (int tabs = 0; tabs < 7 && end != std::string::npos; ++tabs) end = row.find('\t', end + 1);
    return row.substr(0, end);
}

TEST(PngSuite, EveryFileGivesItsExpectedRow) {
    std::ifstream expected(SUITE / "EXPECTED.tsv");
    if (!expected) GTEST_SKIP() << "no PngSuite at " << SUITE;
    std::string line;
    std::getline(expected, line);  // column names
    int rows = 0;
    while (std::getline(expected, line)) {
        if (line.empty()) continue;
        const std::string file = line.substr(0, line.find('\t'));
        EXPECT_EQ(first_seven_columns(decode_row((SUITE / file).string())), line);
        ++rows;
    }
    EXPECT_EQ(rows, 175);
}

}  // namespace
