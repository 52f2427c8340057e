// The engine's outside: every source kind gives the same song, renders split
// anywhere or shared with another engine give the same frames, other rates
// keep the length and the pitch, a song played once ends, refusals say why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "music/engine.h"
#include "music/player.h"
#include "platform/platform.h"
#ifndef _WIN32
#include "platform/posix/resource_table.h"
#endif
#include "tests/music/test_modules.h"

namespace {

using namespace music;
using Frames = std::vector<std::int16_t>;

// Owns one engine and hands it to engine_destroy when the scope ends, even when an open was
// refused and the pointer is null; copying is deleted so each engine is destroyed once.
struct EngineHolder {
    Engine* engine;
    explicit EngineHolder(Engine* made) : engine(made) {}
    ~EngineHolder() { engine_destroy(engine); }
    EngineHolder(const EngineHolder&) = delete;
    EngineHolder& operator=(const EngineHolder&) = delete;
};

// `count` frames rendered in calls of the sizes given, taken in turn.
Frames render(Engine& engine, std::size_t count, const std::vector<std::uint32_t>& chunks = {BLOCK_FRAMES}) {
    // Frames are interleaved stereo, two int16 values per frame, so the buffer holds twice `count`
    // values.
    Frames out(2 * count);
    std::size_t done = 0;
    for (std::size_t i = 0; done < count; ++i) {
        // Chunk sizes repeat through i % chunks.size(), and the last call is cut to what is left.
        // For example, count 10 with chunks {7} makes calls of 7 and then 3.
        const auto want = static_cast<std::uint32_t>(std::min<std::size_t>(chunks[i % chunks.size()], count - done));
        const std::uint32_t got = engine_render(engine, out.data() + 2 * done, want);
        done += got;
        // A short return means the song ended, so the loop stops early; the resize below then
        // keeps only the frames that actually came.
        if (got < want) break;
    }
    out.resize(2 * done);
    return out;
}

// Copies the song resource's bytes into a vector, so the file, memory and resource sources below
// all start from the same bytes.
std::vector<std::uint8_t> demo_song() {
    const platform::Resource song = platform::findResource(SONG_RESOURCE_ID);
    const auto* bytes = static_cast<const std::uint8_t*>(song.data);
    return {bytes, bytes + song.size};
}

// Three seconds at 48000 Hz.
constexpr std::size_t SOME_FRAMES = 3 * 48000;

TEST(Engine, EverySourceKindPlaysTheSameSong) {
    const std::vector<std::uint8_t> bytes = demo_song();
    ASSERT_FALSE(bytes.empty());
    // The song is written to a temporary file so the file source reads exactly the bytes the
    // memory source gets.
    const std::string path = testing::TempDir() + "engine_test_song.xm";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
#ifndef _WIN32
    // Registers the same bytes under a name; the lookup below uses an all-lowercase spelling, so
    // it expects names to match without regard to case.
    ASSERT_TRUE(platform::registerResource("EngineTestSong", bytes.data(), static_cast<std::uint32_t>(bytes.size())));
#endif
    PlayError error{};
    EngineHolder memory(engine_from_memory(bytes.data(), bytes.size(), {}, error));
    ASSERT_NE(memory.engine, nullptr) << error.text;
    // The engine opened from memory is the reference that every other source must match frame for
    // frame.
    const Frames expected = render(*memory.engine, SOME_FRAMES);
    const struct {
        const char* kind;
        std::function<Engine*(PlayError&)> open;
    } cases[] = {
        {"file", [&](PlayError& e) { return engine_from_file(path.c_str(), {}, e); }},
        {"resource id", [](PlayError& e) { return engine_from_resource(SONG_RESOURCE_ID, {}, e); }},
#ifndef _WIN32
        {"resource name", [](PlayError& e) { return engine_from_resource("enginetestsong", {}, e); }},
#endif
    };
    for (const auto& c : cases) {
        EngineHolder held(c.open(error));
        ASSERT_NE(held.engine, nullptr) << c.kind << ": " << error.text;
        EXPECT_EQ(render(*held.engine, SOME_FRAMES), expected) << c.kind;
        EXPECT_STREQ(engine_song_facts(*held.engine).name, "Whitepine Nocturne") << c.kind;
    }
    // Removes the temporary file once every source kind has been checked.
    std::remove(path.c_str());
}

TEST(Engine, SplitRendersAndTwoEnginesGiveTheSameFrames) {
    const std::vector<std::uint8_t> bytes = demo_song();
    PlayError error{};
    EngineHolder whole(engine_from_memory(bytes.data(), bytes.size(), {}, error));
    ASSERT_NE(whole.engine, nullptr);
    // The reference is rendered in one call covering all frames, so any split must reproduce it.
    const Frames expected = render(*whole.engine, SOME_FRAMES, {static_cast<std::uint32_t>(SOME_FRAMES)});
    // Sizes such as 1, 7 and 333 put the call boundaries at many different places relative to the
    // engine's own blocks; chunks[0] labels which list failed.
    for (const std::vector<std::uint32_t>& chunks :
         {std::vector<std::uint32_t>{1, 7, 1023, 1025, 4096, 333}, {BLOCK_FRAMES}, {48000, 5}}) {
        EngineHolder split(engine_from_memory(bytes.data(), bytes.size(), {}, error));
        EXPECT_EQ(render(*split.engine, SOME_FRAMES, chunks), expected) << chunks[0];
    }
    // Two at once, in turns.
    EngineHolder first(engine_from_memory(bytes.data(), bytes.size(), {}, error));
    EngineHolder second(engine_from_memory(bytes.data(), bytes.size(), {}, error));
    Frames a, b;
    // 24 turns of 6000 frames make exactly SOME_FRAMES. Alternating the two engines checks that
    // rendering one does not disturb the other.
    for (std::size_t done = 0; done < SOME_FRAMES; done += 6000) {
        const Frames partA = render(*first.engine, 6000), partB = render(*second.engine, 6000);
        a.insert(a.end(), partA.begin(), partA.end());
        b.insert(b.end(), partB.begin(), partB.end());
    }
    EXPECT_EQ(a, expected);
    EXPECT_EQ(b, expected);
}

// Rising zero crossings of the left side: the cycles of a looped waveform.
int cycles(const Frames& frames) {
    int count = 0;
    // Steps by 2 so only left-channel values are compared; each negative-to-non-negative step
    // counts as one cycle.
    for (std::size_t i = 2; i < frames.size(); i += 2) count += frames[i - 2] < 0 && frames[i] >= 0;
    return count;
}

TEST(Engine, OtherRatesKeepLengthAndPitchAndPlayedOnceEnds) {
    // 16 rows at speed 6 and 130 BPM, played once: the start of the last row
    // ends it, after 15 x 6 ticks of 2.5 s / 130 (923 frames at 48000 Hz).
    XmModule module = basic_module(1, 16);
    module.bpm = 130;
    cell(module, 0, 0) = {49, 1, 0, 0, 0};  // C-4: the 64-value square at 8363 Hz, 130.7 cycles a second
    const std::vector<std::uint8_t> bytes = xm_write(module);
    // Each tick lasts 2.5 / BPM seconds. At 48000 Hz this is 2.5 / 130 x 48000 = 923.08, which
    // gives 923 whole frames.
    const double tickSeconds = 2.5 / 130;
    for (std::uint32_t rate : {48000u, 44100u, 8000u, 192000u}) {
        EngineOptions options;
        options.rate = rate;
        options.noLoop = true;
        PlayError error{};
        EngineHolder held(engine_from_memory(bytes.data(), bytes.size(), options, error));
        ASSERT_NE(held.engine, nullptr) << error.text;
        // Ten seconds is far longer than the roughly 1.73 s song, so render must stop short once
        // the played-once song ends.
        const Frames song = render(*held.engine, 10 * rate);
        EXPECT_TRUE(engine_ended(*held.engine)) << rate;
        const double seconds = static_cast<double>(song.size() / 2) / rate;
        // 90 ticks x 923 frames / 48000 = 1.7306 s. Other rates round their ticks differently, so
        // the allowed error is one tick.
        EXPECT_NEAR(seconds, 90 * 923 / 48000.0, tickSeconds) << rate;
        if (rate == 48000) {
            EXPECT_EQ(song.size() / 2, 90u * 923) << "the 48 kHz tick in whole frames";
        }
        // Pitch must not depend on the rate: 8363 / 64 = 130.7 cycles a second, within 2.
        EXPECT_NEAR(cycles(song) / seconds, 8363.0 / 64, 2.0) << rate;
        Frames more(200);
        // Once the song has ended, further renders must give no frames.
        EXPECT_EQ(engine_render(*held.engine, more.data(), 100), 0u) << rate;
    }
}

TEST(Engine, FactsAndTheBytesAModuleLacks) {
    XmModule module = basic_module(3, 8);
    module.name = "facts";
    module.orders = {0, 0, 0};
    // The trailing space is expected to be trimmed, since the check below looks for "square".
    module.instruments[0].name = "square ";
    module.instruments.push_back(module.instruments[0]);
    module.instruments[1].name = "second";
    std::vector<std::uint8_t> bytes = xm_write(module);
    // Cuts 10 bytes, which the facts must then report as bytesMissing, while the module still
    // opens.
    bytes.resize(bytes.size() - 10);  // inside the last sample
    PlayError error{};
    EngineHolder held(engine_from_memory(bytes.data(), bytes.size(), {}, error));
    ASSERT_NE(held.engine, nullptr) << error.text;
    const SongFacts facts = engine_song_facts(*held.engine);
    EXPECT_STREQ(facts.name, "facts");
    EXPECT_EQ(facts.channels, 3);
    EXPECT_EQ(facts.orders, 3u);
    EXPECT_EQ(facts.patterns, 1u);
    EXPECT_EQ(facts.instruments, 2u);
    EXPECT_EQ(facts.bytesMissing, 10u);
    EXPECT_STREQ(engine_instrument_name(*held.engine, 0), "square");
    EXPECT_STREQ(engine_instrument_name(*held.engine, 1), "second");
    // An index past the last instrument is expected to give an empty name rather than fail.
    EXPECT_STREQ(engine_instrument_name(*held.engine, 2), "");
}

TEST(Engine, RefusalsSayWhy) {
    // Bytes that are all 0xFF; the refusal is expected to carry 0xFFFF as its value.
    const std::vector<std::uint8_t> garbage(2000, 0xFF);
    XmModule crowded = basic_module();
    // Copies the first sample until there are 17, and the refusal reports that count as its value.
    crowded.instruments[0].samples.resize(17, crowded.instruments[0].samples[0]);
    const std::vector<std::uint8_t> tooMany = xm_write(crowded);
    const std::vector<std::uint8_t> good = xm_write(basic_module());
    // Each rate lies one step outside the allowed range, and the refusal reports the rate it got.
    EngineOptions slow, fast;
    slow.rate = LOWEST_RATE - 1;
    fast.rate = HIGHEST_RATE + 1;
    const struct {
        const char* what;
        std::function<Engine*(PlayError&)> open;
        PlayErrorCode code;
        std::uint32_t value;
    } cases[] = {
        {"no bytes", [](PlayError& e) { return engine_from_memory(nullptr, 0, {}, e); }, PlayErrorCode::NO_MODULE_DATA,
         0},
        {"no file", [](PlayError& e) { return engine_from_file("/nonexistent/song.xm", {}, e); },
         PlayErrorCode::NO_MODULE_DATA, 0},
        {"no resource", [](PlayError& e) { return engine_from_resource(4242, {}, e); }, PlayErrorCode::NO_MODULE_DATA,
         0},
        {"garbage", [&](PlayError& e) { return engine_from_memory(garbage.data(), garbage.size(), {}, e); },
         PlayErrorCode::BAD_SONG_LENGTH, 0xFFFF},
        {"17 samples", [&](PlayError& e) { return engine_from_memory(tooMany.data(), tooMany.size(), {}, e); },
         PlayErrorCode::TOO_MANY_SAMPLES, 17},
        {"2 GB", [&](PlayError& e) { return engine_from_memory(good.data(), std::size_t{1} << 31, {}, e); },
         PlayErrorCode::SONG_TOO_LARGE, 0},
        {"rate too low", [&](PlayError& e) { return engine_from_memory(good.data(), good.size(), slow, e); },
         PlayErrorCode::BAD_OUTPUT_RATE, LOWEST_RATE - 1},
        {"rate too high", [&](PlayError& e) { return engine_from_memory(good.data(), good.size(), fast, e); },
         PlayErrorCode::BAD_OUTPUT_RATE, HIGHEST_RATE + 1},
    };
    for (const auto& c : cases) {
        PlayError error{};
        EngineHolder held(c.open(error));
        // Every refusal must return null and also fill in both the code and the value; the holder
        // still passes the null pointer to engine_destroy.
        EXPECT_EQ(held.engine, nullptr) << c.what;
        EXPECT_EQ(error.code, c.code) << c.what << ": " << error.text;
        EXPECT_EQ(error.value, c.value) << c.what;
    }
}

}  // namespace
