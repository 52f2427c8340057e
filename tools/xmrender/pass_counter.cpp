/*
 * Counts a song's passes through the engine's row watch, which calls on_row for each row that
 * starts. Each row is recorded under two keys: the order, row and every channel's pattern-loop row
 * and counter, and, only while no loop counter runs, the order and row alone. A restart or a
 * repeat of either key ends the pass: the sets are cleared and passesLeft drops by one. When no
 * passes are left, the end position is stored and on_row returns false to the engine.
 */
#include "tools/xmrender/pass_counter.h"

namespace {

// The position and every channel's pattern-loop row and counter.
std::string row_state(const music::Engine& engine) {
    std::string key;
    // Each value's bytes are appended in the machine's own order, so these keys are only compared
    // with one another within one run.
    auto put = [&key](std::uint32_t value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(music::engine_order(engine));
    put(music::engine_row(engine));
    for (int c = 0; c < music::engine_song_facts(engine).channels; ++c) {
        const music::PatternLoop loop = music::engine_pattern_loop(engine, c);
        put(loop.row);
        put(loop.repeatsLeft);
    }
    return key;
}

// True while some channel's pattern loop still has repeats to play.
bool in_pattern_loop(const music::Engine& engine) {
    for (int c = 0; c < music::engine_song_facts(engine).channels; ++c)
        if (music::engine_pattern_loop(engine, c).repeatsLeft != 0) return true;
    return false;
}

bool on_row(void* context, const music::Engine& engine, bool restarted) {
    auto& counter = *static_cast<PassCounter*>(context);
    std::string state = row_state(engine);
    const bool looping = in_pattern_loop(engine);
    // The order fills the high 32 bits and the row the low 32, so each (order, row) pair gets its
    // own key.
    const std::uint64_t position = std::uint64_t{music::engine_order(engine)} << 32 | music::engine_row(engine);
    // Example with one loop: the first repeat finds passesLeft 1, drops it to 0 and starts a
    // second pass with empty sets, and the next repeat ends the render.
    if (restarted || counter.seen.count(state) || (!looping && counter.seenOutsideLoops.count(position))) {
        if (counter.passesLeft == 0) {
            counter.ended = true;
            counter.endOrder = static_cast<std::int32_t>(music::engine_order(engine));
            counter.endRow = static_cast<std::int32_t>(music::engine_row(engine));
            return false;
        }
        --counter.passesLeft;
        counter.seen.clear();
        counter.seenOutsideLoops.clear();
    }
    // The row is recorded after the check, so the row that opened a new pass already counts as
    // seen in it.
    counter.seen.insert(std::move(state));
    if (!looping) counter.seenOutsideLoops.insert(position);
    return true;
}

}  // namespace

void watch_passes(music::Engine& engine, PassCounter& counter) { music::engine_watch_rows(engine, on_row, &counter); }
