#include "tools/xmplay/song_map.h"

#include <memory>

#include "music/fill.h"
#include "music/loader.h"
#include "music/module_player.h"
#include "music/source.h"
#include "platform/platform.h"

namespace {

// Songs that never return to their restart position (a jump back inside the order list) are
// mapped up to this point only.
constexpr std::uint32_t MAP_LIMIT_MS = 20 * 60 * 1000;

// The song mapped so far, and the frames of the blocks filled before the one being filled: a row's
// time is known to a block (21 ms), and frames, unlike the player's whole milliseconds per chunk,
// do not drift.
struct Mapping {
    SongMap* map;
    std::uint64_t frames = 0;
};

bool on_row(void* context, const music::ModulePlayer& player, bool restarted) {
    auto& mapping = *static_cast<Mapping*>(context);
    SongMap& map = *mapping.map;
    const std::uint32_t key = static_cast<std::uint32_t>(player.order) << 16 | static_cast<std::uint32_t>(player.row);
    const auto now = static_cast<std::uint32_t>(mapping.frames * 1000 / platform::PCM_RATE);
    if (restarted || now >= MAP_LIMIT_MS) {
        map.lengthMs = now;
        return false;
    }
    // Rows played again (pattern loops) keep the time they first played.
    map.rowMs.emplace(key, now);
    return true;
}

}  // namespace

SongMap map_song(const char* path, int resource) {
    SongMap map;
    auto player = std::make_unique<music::ModulePlayer>();
    if (resource != 0) {
        music::use_resource(*player, resource);
    } else {
        music::use_file(*player, path);
    }
    player->heap = platform::heapCreate();
    if (!player->heap) return map;
    const bool loaded = music::load_song(*player);
    player->source.close(*player);
    if (loaded) {
        map.loaded = true;
        map.title = player->song.name;
        while (!map.title.empty() && (map.title.back() == ' ' || map.title.back() == '\0')) map.title.pop_back();
        map.channels = player->song.channelCount;
        map.orders = player->song.length;
        Mapping mapping{&map};
        player->rowWatch = on_row;
        player->rowWatchContext = &mapping;
        while (music::fill_block(*player)) mapping.frames += music::BLOCK_FRAMES;
    }
    platform::heapDestroy(player->heap);
    return map;
}

bool position_ms(const SongMap& map, std::uint32_t position, std::uint32_t& ms) {
    const auto found = map.rowMs.find(position);
    if (found == map.rowMs.end()) return false;
    ms = found->second;
    return true;
}
