/*
 * Renders the looping buffer one block at a time from an engine, or writes silence while paused,
 * and publishes each block's song position and summed channel levels in the query ring; reset
 * returns it to block 0.
 */
#include "music/loop_buffer.h"

#include <cstdlib>
#include <cstring>

namespace music {

bool fill_block(LoopBuffer& buffer, Engine& engine) {
    constexpr auto RELAXED = std::memory_order_relaxed;
    const std::uint32_t block = buffer.fillBlock;
    std::int16_t frames[BLOCK_FRAMES * 2] = {};
    if (buffer.paused.load(RELAXED) == 0) {
        // A short render means the song ended; returning before the copy leaves both the block and
        // fillBlock unchanged.
        if (engine_render(engine, frames, BLOCK_FRAMES) < BLOCK_FRAMES) return false;
        buffer.ring[block].position.store(engine_order(engine) << 16 | engine_row(engine), RELAXED);
        buffer.elapsedMs.store(engine_time_ms(engine), RELAXED);
    }
    std::memcpy(buffer.output + block * BLOCK_FRAMES * 2, frames, sizeof frames);
    std::uint32_t left = 0, right = 0;
    for (std::uint32_t i = 0; i < BLOCK_FRAMES * 2; i += 2) {
        left += static_cast<std::uint32_t>(std::abs(frames[i]));
        right += static_cast<std::uint32_t>(std::abs(frames[i + 1]));
    }
    buffer.fillBlock = (block + 1) % BLOCK_COUNT;
    // Levels go to the entry of the block after the one just filled; a left sum of 51200 stores 50
    // in the high half.
    buffer.ring[buffer.fillBlock].levels.store((left >> 10) << 16 | ((right >> 10) & 0xFFFF), RELAXED);
    return true;
}

void reset(LoopBuffer& buffer) {
    buffer.fillBlock = 0;
    buffer.ringIndex.store(0, std::memory_order_relaxed);
    buffer.elapsedMs.store(0, std::memory_order_relaxed);
    for (RingEntry& entry : buffer.ring) {
        entry.levels.store(0, std::memory_order_relaxed);
        entry.position.store(0, std::memory_order_relaxed);
    }
}

}  // namespace music
