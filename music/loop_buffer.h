// The live player's looping output buffer: sixteen blocks that the sound
// device plays round and round, refilled one at a time from an engine, and
// the query ring that tells the caller's thread what the block playing now
// holds.
#pragma once

#include <atomic>
#include <cstdint>

#include "music/engine.h"

namespace music {

inline constexpr std::uint32_t BLOCK_COUNT = 16;
inline constexpr std::uint32_t OUTPUT_SAMPLES = BLOCK_FRAMES * BLOCK_COUNT * 2;  // 65536 bytes

struct RingEntry {
    std::atomic<std::uint32_t> levels;    // mean |left| << 16 | mean |right|
    std::atomic<std::uint32_t> position;  // order << 16 | row
};

// The filling thread writes output and fillBlock; the caller's thread writes
// paused and reads the ring and elapsedMs. The atomics are used with relaxed
// ordering, one word each, as nothing else is ordered by them.
struct LoopBuffer {
    std::uint32_t fillBlock;  // next block to fill, 0..15
    std::atomic<std::uint8_t> paused;
    std::int16_t output[OUTPUT_SAMPLES];
    std::atomic<std::uint32_t> ringIndex;
    std::atomic<std::uint32_t> elapsedMs;  // the engine's time after the block filled last
    RingEntry ring[BLOCK_COUNT];
};

// Fills block [fillBlock] from the engine, or with silence while paused (the
// song standing still), records its position and levels in the ring and
// moves on; false when the song ended inside (the block is then left as it
// was).
bool fill_block(LoopBuffer& buffer, Engine& engine);

// Back to block 0 with the time and the ring cleared.
void reset(LoopBuffer& buffer);

}  // namespace music
