/*
 * Maps the play arguments onto an engine. The memory flag is tested before the file flag. With
 * neither flag set, the reference names a resource: by number when flagged or no larger than
 * MAX_RESOURCE_ID, otherwise by the string at that address.
 */
#include "music/song_ref.h"

#include <climits>

namespace music {

Engine* load_song_ref(SongRef song, std::size_t parameter, std::uint32_t flags, std::uint32_t volumeLevel,
                      std::uint32_t rate, PlayError& error) {
    EngineOptions options;
    options.rate = rate;
    options.volume = volumeLevel;
    options.noLoop = (flags & PLAY_NO_LOOP) != 0;
    if ((flags & PLAY_FROM_MEMORY) != 0)
        return engine_from_memory(reinterpret_cast<const void*>(song.value), parameter, options, error);
    if ((flags & PLAY_FROM_FILE) != 0)
        return engine_from_file(reinterpret_cast<const char*>(song.value), options, error);
    if (song.resourceId || song.value <= MAX_RESOURCE_ID) {
        // An id too large for int cannot reach the id overload, so it is refused here and never
        // truncated.
        if (song.value > INT_MAX) {
            error = play_error(PlayErrorCode::NO_MODULE_DATA);
            return nullptr;
        }
        return engine_from_resource(static_cast<int>(song.value), options, error);
    }
    return engine_from_resource(reinterpret_cast<const char*>(song.value), options, error);
}

}  // namespace music
