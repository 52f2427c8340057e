/*
 * Plays one in-memory song through the music engine, stopping early when a render returns fewer
 * frames than asked.
 */
#include "fuzz/play_xm.h"

#include "music/engine.h"

void play_xm(const std::uint8_t* data, std::size_t size, std::uint32_t blocks) {
    music::PlayError error{};
    music::Engine* engine = music::engine_from_memory(data, size, {}, error);
    if (engine == nullptr) return;
    // Two values per frame, kept static across calls.
    static std::int16_t out[music::BLOCK_FRAMES * 2];
    for (std::uint32_t block = 0; block < blocks; ++block)
        if (music::engine_render(*engine, out, music::BLOCK_FRAMES) < music::BLOCK_FRAMES) break;
    music::engine_destroy(engine);
}
