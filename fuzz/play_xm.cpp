#include "fuzz/play_xm.h"

#include <memory>

#include "music/fill.h"
#include "music/loader.h"
#include "music/module_player.h"
#include "music/source.h"

void play_xm(const std::uint8_t* data, std::size_t size, std::uint32_t blocks) {
    if (size > 0x7FFFFFFF) return;
    auto player = std::make_unique<music::ModulePlayer>();
    player->heap = platform::heapCreate();
    if (!player->heap) return;
    player->source = music::MEMORY_SOURCE;
    player->sourceBase = data;
    player->sourceSize = static_cast<std::int32_t>(size);
    player->masterVolume = music::UNITY_VOLUME;
    const bool loaded = music::load_song(*player);
    player->source.close(*player);
    if (loaded) {
        for (std::uint32_t block = 0; block < blocks; ++block)
            if (!music::fill_block(*player)) break;
    }
    platform::heapDestroy(player->heap);
}
