// Where an offline render stops: returns to the restart position or to rows
// already played, but not the repeats of a pattern loop.
#include <gtest/gtest.h>

#include <vector>

#include "music/engine.h"
#include "tests/music/test_modules.h"
#include "tools/xmrender/pass_counter.h"

namespace {

// The frames of a row at the test modules' speed 6 and 125 BPM: 6 ticks of 2.5 s / 125.
constexpr std::uint32_t ROW_FRAMES = 6 * 960;

// Rows played before the song stopped itself (or the limit): the stop comes
// at the start of a row, so whole rows are rendered.
int rows_until_end(const XmModule& module, PassCounter& counter, int limit = 10000) {
    const std::vector<std::uint8_t> bytes = xm_write(module);
    music::PlayError error{};
    music::Engine* engine = music::engine_from_memory(bytes.data(), bytes.size(), {}, error);
    EXPECT_NE(engine, nullptr) << error.text;
    if (engine == nullptr) return -1;
    watch_passes(*engine, counter);
    std::vector<std::int16_t> row(2 * ROW_FRAMES);
    int rows = 0;
    while (rows < limit && music::engine_render(*engine, row.data(), ROW_FRAMES) == ROW_FRAMES) ++rows;
    music::engine_destroy(engine);
    return rows;
}

}  // namespace

TEST(PassCounter, RestartCountsAsAPass) {
    XmModule module = basic_module(1, 4);
    module.patterns.push_back(module.patterns[0]);
    module.orders = {0, 1};
    module.restart = 1;
    PassCounter none;
    EXPECT_EQ(rows_until_end(module, none), 8);
    EXPECT_TRUE(none.ended);
    EXPECT_EQ(none.endOrder, 1);

    PassCounter one;
    one.passesLeft = 1;
    EXPECT_EQ(rows_until_end(module, one), 12);
}

TEST(PassCounter, JumpBackToAPlayedRowEndsThePass) {
    XmModule module = basic_module(1, 4);
    module.patterns.push_back(module.patterns[0]);
    module.orders = {0, 1};
    cell(module, 3, 0, 1) = {0, 0, 0, 11, 1};  // B01 at the end of order 1: never reaches the end
    PassCounter counter;
    EXPECT_EQ(rows_until_end(module, counter), 8);
    EXPECT_EQ(counter.endOrder, 1);
    EXPECT_EQ(counter.endRow, 0);
}

TEST(PassCounter, PatternLoopRepeatsAreNotPasses) {
    XmModule module = basic_module(1, 4);
    cell(module, 0, 0) = {0, 0, 0, 14, 0x60};
    cell(module, 1, 0) = {0, 0, 0, 14, 0x62};
    PassCounter counter;
    EXPECT_EQ(rows_until_end(module, counter), 8);  // rows 0 1 0 1 0 1 2 3
}

TEST(PassCounter, JumpBackAfterAPatternLoopEndsThePass) {
    // Order 0 loops rows 1-2 once (E60, E61), so its loop row is 1 when the
    // B00 at the end of order 1 brings the song back: still the same rows.
    XmModule module = basic_module(1, 4);
    module.patterns.push_back(module.patterns[0]);
    module.orders = {0, 1};
    cell(module, 1, 0) = {0, 0, 0, 14, 0x60};
    cell(module, 2, 0) = {0, 0, 0, 14, 0x61};
    cell(module, 3, 0, 1) = {0, 0, 0, 11, 0};
    PassCounter counter;
    EXPECT_EQ(rows_until_end(module, counter), 10);  // 0 1 2 1 2 3, then 0 1 2 3 of order 1
    EXPECT_EQ(counter.endOrder, 0);
    EXPECT_EQ(counter.endRow, 0);
}
