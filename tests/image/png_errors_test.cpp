// The names and texts of the decoder's failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "image/png_errors.h"

namespace {

// The X-macro turns each PNG_DETAILS row into its number and its name as a string. Every detail
// must map back to that name and carry a nonempty text that no earlier detail used.
TEST(PngErrors, EveryDetailHasItsOwnNameAndText) {
    const struct {
        uint32_t number;
        const char* name;
    } details[] = {
#define PNG_DETAIL_ROW(name, number, text) {number, #name},
        PNG_DETAILS(PNG_DETAIL_ROW)
#undef PNG_DETAIL_ROW
    };
    std::set<std::string> texts;
    for (const auto& detail : details) {
        EXPECT_STREQ(png_detail_name(detail.number), detail.name) << detail.number;
        const std::string text = png_detail_text(detail.number);
        EXPECT_FALSE(text.empty()) << detail.name;
        EXPECT_TRUE(texts.insert(text).second) << detail.name << " shares its text: " << text;
    }
}

// Number 0 has its own name and text. The numbers 1, 244, 1000 and UINT32_MAX all fall back to the
// Unknown pair.
TEST(PngErrors, NumbersNoCheckRecordsHaveFallbacks) {
    EXPECT_STREQ(png_detail_name(0), "None");
    EXPECT_STREQ(png_detail_text(0), "no failure");
    for (uint32_t number : {1u, 244u, 1000u, UINT32_MAX}) {
        EXPECT_STREQ(png_detail_name(number), "Unknown") << number;
        EXPECT_STREQ(png_detail_text(number), "unknown check") << number;
    }
}

TEST(PngErrors, EveryErrorCodeHasItsOwnText) {
    std::set<std::string> texts;
    // Codes 0 to 7 each need a distinct text other than the fallback. The cast of 8, one past
    // them, gets the fallback.
    for (uint32_t code = 0; code <= 7; ++code) {
        const std::string text = png_error_text(static_cast<PngError>(code));
        EXPECT_NE(text, "unknown error") << code;
        EXPECT_TRUE(texts.insert(text).second) << code << " shares its text: " << text;
    }
    EXPECT_STREQ(png_error_text(static_cast<PngError>(8)), "unknown error");
}

}  // namespace
