// The device's side of the hosted player: the program the browser's audio
// worklet runs (whitepine-sound.wasm, with no JS of its own). The worklet
// hands it the module's bytes once, then takes the song a block of
// BLOCK_FRAMES at a time, filled as the live player's thread fills its loop
// buffer, and passes on the position, levels and time of the block it
// plays. The commands are platform::HostedSongCommand's numbers.
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "music/engine.h"
#include "music/loop_buffer.h"
#include "platform/platform.h"

namespace {

constexpr auto RELAXED = std::memory_order_relaxed;

music::Engine* engine = nullptr;
music::LoopBuffer buffer{};
bool looping = true;

// With looping switched off, the song ends where the order list starts again.
bool endUnlessLooping(void*, const music::Engine&, bool restarted) { return !restarted || looping; }

}  // namespace

extern "C" {

void* hosted_reserve(std::uint32_t bytes);
void hosted_release(void* memory);
std::uint32_t hosted_start(const void* module, std::uint32_t bytes, std::uint32_t volumeLevel, std::uint32_t noLoop,
                           std::uint32_t paused);
const std::int16_t* hosted_next_block();
void hosted_command(std::uint32_t command, std::uint32_t value);
std::uint32_t hosted_position();
std::uint32_t hosted_levels();
std::uint32_t hosted_time();

void* hosted_reserve(std::uint32_t bytes) { return std::malloc(bytes); }

void hosted_release(void* memory) { std::free(memory); }

// 0 when the song plays, else the load's PlayErrorCode.
std::uint32_t hosted_start(const void* module, std::uint32_t bytes, std::uint32_t volumeLevel, std::uint32_t noLoop,
                           std::uint32_t paused) {
    music::engine_destroy(engine);
    music::reset(buffer);
    music::EngineOptions options;
    options.rate = platform::PCM_RATE;
    options.volume = volumeLevel;
    options.noLoop = noLoop != 0;
    music::PlayError error{};
    engine = music::engine_from_memory(module, bytes, options, error);
    if (engine == nullptr) return static_cast<std::uint32_t>(error.code);
    music::engine_watch_rows(*engine, endUnlessLooping, nullptr);
    buffer.paused.store(paused != 0 ? 1 : 0, RELAXED);
    return 0;
}

// The next block's frames; null once the song has ended.
const std::int16_t* hosted_next_block() {
    if (engine == nullptr) return nullptr;
    const std::uint32_t block = buffer.fillBlock;
    if (!music::fill_block(buffer, *engine)) return nullptr;
    if (buffer.paused.load(RELAXED) == 0) buffer.ringIndex.store(block, RELAXED);
    return buffer.output + block * music::BLOCK_FRAMES * 2;
}

void hosted_command(std::uint32_t command, std::uint32_t value) {
    using Command = platform::HostedSongCommand;
    switch (static_cast<Command>(command)) {
        case Command::Pause:
        case Command::Resume:
            buffer.paused.store(static_cast<Command>(command) == Command::Pause ? 1 : 0, RELAXED);
            return;
        case Command::Volume:
            if (engine != nullptr) music::engine_set_volume(*engine, value);
            return;
        case Command::JumpToOrder:
            if (engine != nullptr) music::engine_jump_to_order(*engine, static_cast<std::uint16_t>(value));
            return;
        case Command::Looping:
            looping = value != 0;
            return;
    }
}

std::uint32_t hosted_position() { return buffer.ring[buffer.ringIndex.load(RELAXED)].position.load(RELAXED); }

std::uint32_t hosted_levels() { return buffer.ring[buffer.ringIndex.load(RELAXED)].levels.load(RELAXED); }

std::uint32_t hosted_time() { return buffer.elapsedMs.load(RELAXED); }

}  // extern "C"
