// The instrument names xmplay reads from a module's bytes, whole and cut short.
#include <gtest/gtest.h>

#include "tests/music/song_fixture.h"
#include "tools/xmplay/song_map.h"

namespace {

TEST(XmInstrumentNames, ReadPastPatternsAndSamples) {
    XmModule module = basic_module(2, 16);
    module.patterns.push_back(module.patterns[0]);  // two patterns to step over
    module.instruments[0].name = "kick";
    XmInstrument empty;  // no samples: only its header lies between the names
    empty.name = "";
    XmInstrument padded = module.instruments[0];
    padded.name = "twenty-two characters";  // 21, padded to 22 with a blank by the file
    padded.samples.push_back(padded.samples[0]);
    module.instruments.push_back(empty);
    module.instruments.push_back(padded);
    module.instruments.push_back(module.instruments[0]);
    module.instruments.back().name = "last";
    const std::vector<std::uint8_t> bytes = xm_write(module);

    const std::vector<std::string> whole = xm_instrument_names(bytes.data(), bytes.size());
    EXPECT_EQ(whole, (std::vector<std::string>{"kick", "", "twenty-two characters", "last"}));

    // Cut anywhere: never past the bytes (ASan watches); the names read are whole and in order.
    for (std::size_t size = 0; size < bytes.size(); size += 7) {
        const std::vector<std::string> cut = xm_instrument_names(bytes.data(), size);
        ASSERT_LE(cut.size(), whole.size()) << size;
        for (std::size_t i = 0; i < cut.size(); ++i) EXPECT_EQ(cut[i], whole[i]) << size;
    }
    EXPECT_TRUE(xm_instrument_names(bytes.data(), 73).empty());
}

}  // namespace
