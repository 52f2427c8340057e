// What player_play's arguments name (a resource, a memory block or a file),
// loaded into an engine: shared by the live players.
#pragma once

#include <cstddef>
#include <cstdint>

#include "music/engine.h"
#include "music/player.h"

namespace music {

// Resource ids are 16-bit: an address above this is a resource's name.
inline constexpr std::uintptr_t MAX_RESOURCE_ID = 0xFFFF;

// Null, with `error` saying why, when the song cannot be loaded.
Engine* load_song_ref(SongRef song, std::size_t parameter, std::uint32_t flags, std::uint32_t volumeLevel,
                      std::uint32_t rate, PlayError& error);

}  // namespace music
