// The committed song through the player's own loader, sequencer and mixer:
// it loads as the composer meant it, fits unity volume and loops seamlessly.
#include "music/engine.h"
#include "music/flow.h"
#include "music/module_player.h"
#include "platform/platform.h"
#include "tools/compose_song/score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// If the file cannot be opened, the result is an empty vector.
std::vector<uint8_t> readSong() {
    std::ifstream in(WHITEPINE_SONG_PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An engine with the committed song loaded from memory.
struct LoadedSong {
    // bytes is declared before player, so it is filled before engine_from_memory reads it; loaded
    // must follow player for the same reason.
    std::vector<uint8_t> bytes = readSong();
    music::PlayError error{};
    music::Engine* player = music::engine_from_memory(bytes.data(), bytes.size(), {}, error);
    bool loaded = player != nullptr;

    LoadedSong() = default;
    LoadedSong(const LoadedSong&) = delete;
    LoadedSong& operator=(const LoadedSong&) = delete;
    ~LoadedSong() { music::engine_destroy(player); }
};

// Stops the song at the first row after the order list wrapped around.
bool stopAtRestart(void* context, const music::ModulePlayer& player, bool restarted) {
    // Returning false on the restarted row ends the song there, after the order it restarted at
    // has been recorded.
    if (restarted) *static_cast<int32_t*>(context) = player.order;
    return !restarted;
}

TEST(WhitepineSong, LoadsWithTheShapeTheToolMeant) {
    LoadedSong s;
    ASSERT_TRUE(s.loaded);
    const XmModule meant = compose_whitepine();
    const music::Song& song = s.player->song;
    EXPECT_EQ(song.channelCount, meant.channels);
    EXPECT_EQ(song.patternCount, meant.patterns.size());
    EXPECT_EQ(song.instrumentCount, meant.instruments.size());
    EXPECT_EQ(song.length, meant.orders.size());
    EXPECT_EQ(song.restartPosition, WHITEPINE_RESTART);
    EXPECT_EQ(song.flags & music::SONG_LINEAR_PERIODS, music::SONG_LINEAR_PERIODS);
    EXPECT_STREQ(song.name, "Whitepine Nocturne");
}

TEST(WhitepineSong, OnePassLastsWhatThePlanSays) {
    LoadedSong s;
    ASSERT_TRUE(s.loaded);
    int32_t restartOrder = -1;
    s.player->rowWatch = stopAtRestart;
    s.player->rowWatchContext = &restartOrder;
    int64_t frames = 0;
    for (int ticks = 0; ticks < 1000000 && !s.player->songEnded; ++ticks) {
        // samplesLeftInTick is zeroed so that after the tick it holds that tick's frames alone;
        // the tick that ends the song is not counted, and the cap stops a song that never signals
        // its end.
        s.player->samplesLeftInTick = 0;
        music::sequencer_tick(*s.player);
        if (!s.player->songEnded) frames += s.player->samplesLeftInTick;
    }
    EXPECT_EQ(restartOrder, WHITEPINE_RESTART);
    EXPECT_EQ(frames, whitepine_length_frames());
}

// One pass of the song and two seconds into the next, at unity volume.
class WhitepineRender : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        LoadedSong s;
        ASSERT_TRUE(s.loaded);
        // Frames are stereo-interleaved, so the buffer holds two samples per frame.
        const auto wanted = static_cast<size_t>(whitepine_length_frames() + 2 * platform::PCM_RATE);
        samples_.resize(2 * wanted);
        ASSERT_EQ(music::engine_render(*s.player, samples_.data(), static_cast<uint32_t>(wanted)), wanted);
    }

    static double rmsDb(size_t fromFrame, size_t toFrame) {
        double sum = 0.0;
        for (size_t i = 2 * fromFrame; i < 2 * toFrame; ++i) sum += static_cast<double>(samples_[i]) * samples_[i];
        // Mean square over both sides, relative to full scale squared, gives the level in dBFS.
        return 10.0 * std::log10(sum / static_cast<double>(2 * (toFrame - fromFrame)) / (32768.0 * 32768.0));
    }

    // Largest step between neighbouring frames of one side.
    static int largestJump(size_t fromFrame, size_t toFrame) {
        int largest = 0;
        // Starting two samples in and comparing with the sample two back compares each side with
        // its own previous frame.
        for (size_t i = 2 * fromFrame + 2; i < 2 * toFrame; ++i)
            largest = std::max(largest, std::abs(samples_[i] - samples_[i - 2]));
        return largest;
    }

    // Rendered once for the whole suite and shared by its tests.
    static inline std::vector<int16_t> samples_;
};

TEST_F(WhitepineRender, FitsUnityVolume) {
    const auto pass = static_cast<size_t>(whitepine_length_frames());
    // Samples at or beyond ±32767 in the first pass may number at most 0.01% of its samples.
    const auto clipped = std::count_if(samples_.begin(), samples_.begin() + static_cast<ptrdiff_t>(2 * pass),
                                       [](int16_t v) { return v >= 32767 || v <= -32767; });
    EXPECT_LE(static_cast<double>(clipped), 2.0 * static_cast<double>(pass) * 0.0001);
    const double rms = rmsDb(0, pass);
    EXPECT_GE(rms, -20.0);
    EXPECT_LE(rms, -12.0);
}

TEST_F(WhitepineRender, LoopJoinsWithoutAJumpOrAGap) {
    const auto join = static_cast<size_t>(whitepine_length_frames());
    // The join is checked over a window of a twentieth of a second on each side.
    const size_t window = platform::PCM_RATE / 20;
    // Around the join, no step between frames may exceed the largest step in the rest of the pass.
    EXPECT_LE(largestJump(join - window, join + window), largestJump(0, join - window));
    // The music carries on at the same strength across the join.
    const size_t quarter = platform::PCM_RATE / 4;
    // The quarter second after the join must be within 6 dB of the quarter second before it.
    EXPECT_NEAR(rmsDb(join, join + quarter), rmsDb(join - quarter, join), 6.0);
}

}  // namespace
