// The instrument names xmplay reads from a module's bytes, whole and cut short; and xmplay --once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/music/test_modules.h"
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

// --once: a short song plays through on SDL's silent driver and xmplay ends by itself, at the
// song's true end: its pattern loop takes the song's clock back, which is no end.
TEST(XmplayOnce, EndsWhenTheSongDoes) {
    XmModule module = basic_module(1, 48);
    module.tempo = 2;                             // rows of 40 ms at 125 BPM
    cell(module, 0, 0) = {0, 0, 0, 0x0E, 0x60};   // loop from row 0
    cell(module, 15, 0) = {0, 0, 0, 0x0E, 0x62};  // rows 0-15 three times: 80 rows, 3.2 s
    const std::vector<std::uint8_t> bytes = xm_write(module);
    const std::string path = ::testing::TempDir() + "xmplay_once.xm";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Standard input stays open (its end would quit xmplay) for longer than the song lasts; the
    // shell says how long xmplay ran, in milliseconds, on the last line.
    const std::string command = "sleep 6 | { s=$(date +%s%N); SDL_AUDIODRIVER=dummy timeout 20 " + std::string(XMPLAY) +
                                " --once " + path + " 2>&1; c=$?; echo \"$c $(( ($(date +%s%N) - s) / 1000000 ))\"; }";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    pclose(pipe);
    unsigned code = 0, ms = 0;
    const std::size_t last = output.rfind('\n', output.size() - 2);
    ASSERT_EQ(std::sscanf(output.c_str() + (last == std::string::npos ? 0 : last + 1), "%u %u", &code, &ms), 2)
        << output;
    EXPECT_EQ(code, 0u) << output;
    EXPECT_NE(output.find(", playing once\n"), std::string::npos) << output;
    EXPECT_NE(output.find("the song ended\n"), std::string::npos) << output;
    // The end is found as the last row is filled, at most the loop buffer (16 blocks of 1024
    // frames, 341 ms) ahead of the sound: never that much before the 3.2 s.
    EXPECT_GE(ms, 3200u - 341u - 40u) << output;
    std::remove(path.c_str());
}

}  // namespace
