// The loader: layout quirks, the model it builds, and what it refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/music/song_fixture.h"

using music::Sample;

// A header size of 51 leaves room for only 31 order entries, so the loader must take the song
// length and the first pattern's offset from this field. The XM header size counts from offset 60,
// so the first pattern starts at 60 + 51 = 111, and the pattern's row count sits 5 bytes into that
// pattern's header.
TEST(Loader, ShortHeaderPutsFirstPatternAfterItsOrders) {
    XmModule module = basic_module(1, 4);
    // Thirty-one orders, all naming pattern 0, which gives the song length of 31 that is checked
    // below.
    module.orders.assign(31, 0);
    module.headerSize = 51;  // 20 + 31 orders: the first pattern starts at 111
    cell(module, 2, 0) = {49, 1, 0, 0, 0};
    std::vector<std::uint8_t> bytes = xm_write(module);
    ASSERT_EQ(bytes[111 + 5], 4);  // the pattern header's row count is where the loader looks
    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(bytes));
    EXPECT_EQ(loaded.song().length, 31);
    EXPECT_EQ(loaded.song().patterns[0].rows, 4);
    EXPECT_EQ(loaded.song().patterns[0].cells[2].note, 49);
}

// Only patterns 0 to 30 are stored, but order 40 names a pattern past them. The loader raises the
// pattern count to 40 + 1 = 41 and fills patterns 31 to 40 with 64 rows of zeroed cells, so
// playback never meets a missing pattern.
TEST(Loader, OrdersNamingUnstoredPatternsGetEmptyOnes) {
    XmModule module = basic_module();
    module.patterns.resize(31, module.patterns[0]);
    module.orders = {0, 40, 3};
    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(module));
    EXPECT_EQ(loaded.song().patternCount, 41);
    for (int p = 31; p <= 40; ++p) {
        EXPECT_EQ(loaded.song().patterns[p].rows, 64);
        ASSERT_NE(loaded.song().patterns[p].cells, nullptr);
        EXPECT_EQ(loaded.song().patterns[p].cells[0].note, 0);
    }
}

// Pattern 1 has rows but no packed data. Its 300 rows would be refused if it had data (see the
// 257-row rejection below), and its cells pointer stays null. The order list plays it first.
TEST(Loader, PackedSizeZeroKeepsRowsWithoutCells) {
    XmModule module = basic_module(2, 64);
    module.patterns.push_back(XmPattern{});
    module.patterns[1].rows = 300;  // no cells, so not checked
    module.orders = {1, 0};
    cell(module, 0, 0) = {49, 1, 0, 0, 0};
    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(module));
    EXPECT_EQ(loaded.song().patterns[1].rows, 300);
    EXPECT_EQ(loaded.song().patterns[1].cells, nullptr);
    EXPECT_EQ(loaded.song().patterns[0].cells[0].note, 49);  // the next pattern read from the right place
    loaded.rows(3);                                          // rows of a cell-less pattern pass silently
    EXPECT_EQ(loaded.player->row, 2);
    // No cell in pattern 1 starts a note, so the voice is left with no sample at all. Compare this
    // with the emptySample that an unknown instrument gets.
    EXPECT_EQ(loaded.channel(0).voice->sample, nullptr);
}

// The inserted instrument has no samples, so its header is 29 bytes with no sample header after
// it. The fixture's instrument moves to index 1, and its volume and length only come back right if
// the loader stepped over exactly those 29 bytes.
TEST(Loader, EmptyInstrumentWith29ByteHeaderIsSkippedExactly) {
    XmModule module = basic_module();
    XmInstrument empty;
    empty.name = "empty";
    module.instruments.insert(module.instruments.begin(), empty);
    module.instruments[1].samples[0].volume = 33;
    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(module));
    EXPECT_EQ(loaded.song().instruments[0].samples[0], nullptr);
    ASSERT_NE(loaded.song().instruments[1].samples[0], nullptr);
    // Sample slots past the number an instrument stores stay null.
    EXPECT_EQ(loaded.song().instruments[1].samples[1], nullptr);
    EXPECT_EQ(loaded.song().instruments[1].samples[0]->volume, 33);
    EXPECT_EQ(loaded.song().instruments[1].samples[0]->length, 64u);
}

// Instrument numbers count from 1, so with 24 instruments, number 24 is the last valid one and is
// kept. Number 30 is cleared to 0.
TEST(Loader, InstrumentNumbersBeyondTheCountBecomeNone) {
    XmModule module = basic_module();
    module.instruments.resize(24, module.instruments[0]);
    cell(module, 0, 0) = {49, 30, 0, 0, 0};
    cell(module, 1, 0) = {49, 24, 0, 0, 0};
    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(module));
    EXPECT_EQ(loaded.song().patterns[0].cells[0].instrument, 0);
    EXPECT_EQ(loaded.song().patterns[0].cells[1].instrument, 24);
}

// 8-bit data are stored as deltas: 0x10, then 0x10 + 0x10 = 0x20, then 0x20 + 0xF0, which wraps to
// 0x10. Each value is scaled by 256, so 16, 32 and 16 become 4096, 8192 and 4096. The 16-bit
// sample must survive its encoding and decoding exactly, including the two extremes.
TEST(Loader, SampleDataIsDeltaDecodedTo16Bits) {
    XmModule module = basic_module();
    XmSample& sample = module.instruments[0].samples[0];
    sample.rawData = {0x10, 0x10, 0xF0};
    sample.loopType = XM_LOOP_NONE;
    sample.loopLength = 0;
    XmSample wide;
    wide.sixteenBit = true;
    wide.pcm = {1000, -1000, 32767, -32768};
    module.instruments[0].samples.push_back(wide);
    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(module));
    const Sample& narrow = *loaded.song().instruments[0].samples[0];
    ASSERT_EQ(narrow.length, 3u);
    EXPECT_EQ(narrow.data[0], 4096);
    EXPECT_EQ(narrow.data[1], 8192);
    EXPECT_EQ(narrow.data[2], 4096);
    EXPECT_EQ(narrow.data[3], 0);  // unlooped: the partner after the end is silence
    const Sample& decoded = *loaded.song().instruments[0].samples[1];
    ASSERT_EQ(decoded.length, 4u);
    EXPECT_EQ(decoded.is16Bit, 1);
    EXPECT_EQ(decoded.data[0], 1000);
    EXPECT_EQ(decoded.data[2], 32767);
    EXPECT_EQ(decoded.data[3], -32768);
}

// With packing 0xAD, the data begin with 16 step bytes, followed by two 4-bit steps per byte, low
// nibble first. Steps 3, -1 and 3 from 0 give 3, 2 and 5, each scaled by 256. Three values need (3
// + 1) / 2 = 2 nibble bytes.
TEST(Loader, FourBitPackedSamplesUseTheirStepTable) {
    XmModule module = basic_module();
    XmSample& sample = module.instruments[0].samples[0];
    sample.packing = 0xAD;
    sample.loopType = XM_LOOP_NONE;
    std::vector<std::uint8_t> raw(16, 0);
    raw[1] = 3;
    raw[2] = 0xFF;        // -1
    raw.push_back(0x21);  // nibbles 1 then 2: +3, -1
    raw.push_back(0x01);  // nibble 1: +3 (the high nibble is past the length)
    sample.rawData = raw;
    sample.lengthField = 3;
    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(module));
    const Sample& decoded = *loaded.song().instruments[0].samples[0];
    ASSERT_EQ(decoded.length, 3u);
    EXPECT_EQ(decoded.data[0], 3 * 256);
    EXPECT_EQ(decoded.data[1], 2 * 256);
    EXPECT_EQ(decoded.data[2], 5 * 256);
}

// A loop that runs past the end is cut to fit: 100 + 50 in 120 values leaves 120 - 100 = 20. A
// loop of length 0 turns into no loop, covering the whole sample from 0. The value stored just
// after the end depends on the loop type.
TEST(Loader, LoopsAreFittedIntoTheSample) {
    XmModule module = basic_module();
    XmSample base = module.instruments[0].samples[0];
    base.pcm.assign(120, 0);
    base.pcm[100] = 7;
    base.pcm[119] = 9;
    XmSample clipped = base;  // loop 100 + 50 in a sample of 120
    clipped.loopStart = 100;
    clipped.loopLength = 50;
    XmSample noLength = base;
    noLength.loopStart = 30;
    noLength.loopLength = 0;
    XmSample pingpong = clipped;
    pingpong.loopType = XM_LOOP_PINGPONG;
    module.instruments[0].samples = {clipped, noLength, pingpong};
    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(module));
    const Sample& a = *loaded.song().instruments[0].samples[0];
    EXPECT_EQ(a.loopStart, 100u);
    EXPECT_EQ(a.loopLength, 20u);
    EXPECT_EQ(a.loopType, music::LOOP_FORWARD);
    EXPECT_EQ(a.data[120], 7 * 256);  // forward: the value at the loop start follows the loop end
    const Sample& b = *loaded.song().instruments[0].samples[1];
    EXPECT_EQ(b.loopType, music::LOOP_NONE);
    EXPECT_EQ(b.loopStart, 0u);
    EXPECT_EQ(b.loopLength, 120u);
    const Sample& c = *loaded.song().instruments[0].samples[2];
    EXPECT_EQ(c.data[120], 9 * 256);  // ping-pong: the last looped value repeats
}

// With no instruments, every instrument number is cleared. A note still starts, but its voice gets
// emptySample rather than null.
TEST(Loader, NoInstrumentsLoadsAndPlaysSilence) {
    XmModule module = basic_module();
    module.instruments.clear();
    cell(module, 0, 0) = {49, 1, 0, 0, 0};  // instrument 1 of 0 becomes none
    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(module));
    EXPECT_EQ(loaded.song().instrumentCount, 0);
    loaded.rows(2);
    EXPECT_EQ(loaded.channel(0).voice->sample, &music::emptySample);
}

TEST(Loader, SongNameKeepsPrintableCharacters) {
    XmModule module = basic_module();
    // The literal is split so that each hex escape ends where intended. Written as one string,
    // "\x01c" would be read as a single escape.
    module.name = std::string(
        "ab\x01"
        "c\x80"
        "d");
    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(module));
    EXPECT_STREQ(loaded.song().name, "abcd");
}

// The sample map is indexed by note minus one. Note 50 reads entry 49, which is sample 15 with
// volume 5. Note 51 reads entry 50, which names sample 16, past the 16 stored (0 to 15), so the
// voice gets emptySample.
TEST(Loader, SixteenSamplesAtMost) {
    XmModule module = basic_module();
    module.instruments[0].samples.resize(16, module.instruments[0].samples[0]);
    module.instruments[0].samples[15].volume = 5;
    module.instruments[0].sampleMap[49] = 15;
    module.instruments[0].sampleMap[50] = 16;  // names no sample
    cell(module, 0, 0) = {50, 1, 0, 0, 0};
    cell(module, 1, 0) = {51, 1, 0, 0, 0};
    LoadedSong sixteen;
    ASSERT_TRUE(sixteen.load(module));
    sixteen.rows(1);
    EXPECT_EQ(sixteen.channel(0).volume, 5);
    sixteen.rows(1);
    EXPECT_EQ(sixteen.channel(0).voice->sample, &music::emptySample);

    // A seventeenth sample makes the whole module refused, not cut down.
    module.instruments[0].samples.resize(17, module.instruments[0].samples[0]);
    LoadedSong seventeen;
    EXPECT_FALSE(seventeen.load(module));
}

// The point count field of 40 is capped at 12. A sustain of 12 and a loop end of 30 are indexes
// beyond the 12 points, so both flags are cleared. A value of 40000 is clamped to 32767, and a
// tick that goes back (5 after 10) is raised to the tick before it.
TEST(Loader, SloppyEnvelopesAreMadeSafe) {
    XmModule module = basic_module();
    XmEnvelope& volume = module.instruments[0].volumeEnvelope;
    volume.points = {{0, 64}, {10, 200}, {5, 40000}};
    volume.pointCountField = 40;
    volume.sustain = 12;
    volume.loopStart = 1;
    volume.loopEnd = 30;
    volume.type = XM_ENVELOPE_ON | XM_ENVELOPE_SUSTAIN | XM_ENVELOPE_LOOP;
    XmEnvelope& panning = module.instruments[0].panningEnvelope;
    panning.points = {{0, 32}};
    panning.type = XM_ENVELOPE_ON;
    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(module));
    const music::Envelope& v = loaded.song().instruments[0].volumeEnvelope;
    EXPECT_EQ(v.count, 12);
    EXPECT_EQ(v.type, music::ENVELOPE_ON);  // sustain and loop pointed past the points
    EXPECT_EQ(v.points[1].value, 200);      // used as it is
    EXPECT_EQ(v.points[2].value, 32767);
    EXPECT_EQ(v.points[2].tick, 10);
    EXPECT_EQ(loaded.song().instruments[0].panningEnvelope.type, 0);  // a single point is no envelope
}

using music::PlayErrorCode;

// One test case: spoil bends a valid module, and code, where and value are what the refused load
// must report in the player's error.
struct Rejection {
    const char* what;
    void (*spoil)(XmModule&);
    PlayErrorCode code;
    std::uint32_t where;  // pattern or instrument number
    std::uint32_t value;
};

class LoaderRejects : public testing::TestWithParam<Rejection> {};

// The load must fail and record the expected error fields. The description travels with each
// failure message.
TEST_P(LoaderRejects, ModuleAndSaysWhich) {
    XmModule module = basic_module();
    GetParam().spoil(module);
    LoadedSong loaded;
    EXPECT_FALSE(loaded.load(module)) << GetParam().what;
    const music::PlayError& error = loaded.player->error;
    EXPECT_EQ(error.code, GetParam().code) << GetParam().what << ": " << error.text;
    EXPECT_EQ(error.where, GetParam().where) << GetParam().what;
    EXPECT_EQ(error.value, GetParam().value) << GetParam().what;
}

// One packed byte gives pattern 1 data, so its row count is checked, unlike the pattern with no
// data above.
void spoil_rows(XmModule& m, std::uint16_t rows) {
    m.patterns.push_back(m.patterns[0]);
    m.patterns[1].rows = rows;
    m.patterns[1].rawPacked = {0x80};
}

// The added instrument is instrument 2, because instrument numbers in errors count from 1.
void add_instrument_of(XmModule& m, std::size_t samples) {
    m.instruments.push_back(m.instruments[0]);
    m.instruments[1].samples.resize(samples, m.instruments[0].samples[0]);
}

// In these cases, pattern numbers count from 0 and instrument numbers from 1. So the second
// pattern reports where 1, and the fixture's only instrument also reports where 1.
INSTANTIATE_TEST_SUITE_P(
    Checks, LoaderRejects,
    testing::Values(
        Rejection{"no patterns", [](XmModule& m) { m.patternCountField = 0; }, PlayErrorCode::NO_PATTERNS, 0, 0},
        Rejection{"song length 0", [](XmModule& m) { m.songLengthField = 0; }, PlayErrorCode::BAD_SONG_LENGTH, 0, 0},
        Rejection{"song length 257", [](XmModule& m) { m.songLengthField = 257; }, PlayErrorCode::BAD_SONG_LENGTH, 0,
                  257},
        Rejection{"0 channels", [](XmModule& m) { m.channels = 0; }, PlayErrorCode::BAD_CHANNEL_COUNT, 0, 0},
        Rejection{"65 channels", [](XmModule& m) { m.channels = 65; }, PlayErrorCode::BAD_CHANNEL_COUNT, 0, 65},
        Rejection{"0 rows in pattern 1", [](XmModule& m) { spoil_rows(m, 0); }, PlayErrorCode::BAD_PATTERN_ROWS, 1, 0},
        Rejection{"257 rows in pattern 1", [](XmModule& m) { spoil_rows(m, 257); }, PlayErrorCode::BAD_PATTERN_ROWS, 1,
                  257},
        Rejection{"23 samples in instrument 2", [](XmModule& m) { add_instrument_of(m, 23); },
                  PlayErrorCode::TOO_MANY_SAMPLES, 2, 23},
        Rejection{"sample header of 41", [](XmModule& m) { m.instruments[0].sampleHeaderSize = 41; },
                  PlayErrorCode::BAD_SAMPLE_HEADER_SIZE, 1, 41},
        Rejection{"sample of 4 Mi samples", [](XmModule& m) { m.instruments[0].samples[0].lengthField = 0x400000; },
                  PlayErrorCode::SAMPLE_TOO_LONG, 1, 0x400000},
        Rejection{"16-bit sample of 4 Mi samples",
                  [](XmModule& m) {
                      // For a 16-bit sample the length field counts bytes, so 0x800000 bytes are
                      // 0x400000 values. The error reports values, and that is the same limit the
                      // 8-bit case hits.
                      m.instruments[0].samples[0].sixteenBit = true;
                      m.instruments[0].samples[0].lengthField = 0x800000;
                  },
                  PlayErrorCode::SAMPLE_TOO_LONG, 1, 0x400000}));

// The error's text and code name come from the same code. Empty input has its own code, and a
// successful load leaves the code at NONE.
TEST(Loader, RefusalsSayWhyInWords) {
    XmModule module = basic_module();
    add_instrument_of(module, 23);
    LoadedSong refused;
    ASSERT_FALSE(refused.load(module));
    EXPECT_STREQ(refused.player->error.text,
                 "not a module this player reads: instrument 2 has 23 samples; this player reads at most 16");
    EXPECT_STREQ(music::play_error_name(refused.player->error.code), "TOO_MANY_SAMPLES");

    LoadedSong empty;
    ASSERT_FALSE(empty.load(std::vector<std::uint8_t>{}));
    EXPECT_EQ(empty.player->error.code, PlayErrorCode::NO_MODULE_DATA);

    LoadedSong loaded;
    ASSERT_TRUE(loaded.load(basic_module()));
    EXPECT_EQ(loaded.player->error.code, PlayErrorCode::NONE);
}

// Prefixes of the file, growing by 7 bytes, must each either be refused or load and play 70 rows.
// No values are checked, so a fault on reading or playing is the only way to fail.
TEST(Loader, TruncatedFilesLoadWithMissingData) {
    XmModule module = basic_module(4, 64);
    cell(module, 63, 3) = {49, 1, 0x40, 0, 0};
    const std::vector<std::uint8_t> whole = xm_write(module);
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        LoadedSong loaded;
        std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        if (loaded.load(part)) loaded.rows(70);
    }
}

namespace {

// Loads the bytes through a file and through memory and compares the samples.
void expect_same_from_file(const std::vector<std::uint8_t>& bytes) {
    // The same bytes are written to a temporary file so that the file source can read them.
    const std::string path = testing::TempDir() + "file_source.xm";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    LoadedSong fromMemory;
    const bool memoryLoaded = fromMemory.load(bytes);
    LoadedSong fromFile;
    // The file source must be chosen before load_song, which then reads from the file instead of
    // the memory bytes.
    music::use_file(*fromFile.player, path.c_str());
    const bool fileLoaded = music::load_song(*fromFile.player);
    // The file is removed before the assertions, because a failing ASSERT returns from this
    // function early.
    std::remove(path.c_str());
    ASSERT_EQ(memoryLoaded, fileLoaded);
    if (!memoryLoaded) return;
    for (int i = 0; i < fromMemory.song().instrumentCount; ++i) {
        for (int s = 0; s < music::SAMPLES_PER_INSTRUMENT; ++s) {
            ASSERT_EQ(fromMemory.song().instruments[i].samples[s] == nullptr,
                      fromFile.song().instruments[i].samples[s] == nullptr);
            if (fromMemory.song().instruments[i].samples[s] == nullptr) continue;
            const Sample& a = *fromMemory.song().instruments[i].samples[s];
            const Sample& b = *fromFile.song().instruments[i].samples[s];
            ASSERT_EQ(a.length, b.length);
            // The length + 3 values are compared, 2 bytes each, so the guard values stored after
            // the end must match too.
            EXPECT_EQ(std::memcmp(a.data, b.data, (a.length + 3) * 2), 0) << "instrument " << i << " sample " << s;
        }
    }
}

}  // namespace

// The big sample is 20000 values of 2 bytes. Cutting 12345 bytes off the end leaves the second
// copy of it only partly present.
TEST(Loader, FileSourceBuildsTheSameSongAsMemory) {
    XmModule module = basic_module(2, 64);
    XmSample big;
    big.sixteenBit = true;
    for (int i = 0; i < 20000; ++i) big.pcm.push_back(static_cast<std::int16_t>(i * 37));
    module.instruments[0].samples.push_back(big);
    module.instruments.push_back(module.instruments[0]);
    const std::vector<std::uint8_t> bytes = xm_write(module);
    expect_same_from_file(bytes);
    // Cut inside the second instrument's big sample: the data the file lacks
    // stays silent, whichever way it was read.
    expect_same_from_file(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 12345));

    LoadedSong missing;
    // A file that cannot be opened reports the same code as empty input.
    music::use_file(*missing.player, "/nonexistent/song.xm");
    EXPECT_FALSE(music::load_song(*missing.player));
    EXPECT_EQ(missing.player->error.code, PlayErrorCode::NO_MODULE_DATA);
}
