// What xmplay shows beside the player's own queries: the song's title, channel and order counts,
// its length, and the time at which each row first plays, so that the position reads as a clock.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct SongMap {
    bool loaded = false;
    std::string title;  // without the blanks that pad it
    int channels = 0;
    unsigned orders = 0;
    std::vector<std::string> instruments;                    // names as the file stores them, padding removed
    std::uint32_t lengthMs = 0;                              // one pass, up to where it repeats
    std::unordered_map<std::uint32_t, std::uint32_t> rowMs;  // (order << 16 | row) -> first time it plays
};

// The instrument names of an XM module's bytes, read along its layout (header, patterns,
// instruments with their samples); as many as lie inside the bytes.
std::vector<std::string> xm_instrument_names(const std::uint8_t* bytes, std::size_t size);

// Loads and plays the song silently once through (an XM file, or a resource id when `resource` is
// not 0); `loaded` is false when the player refuses it.
SongMap map_song(const char* path, int resource);

// The song clock at a position word (order << 16 | row); false when the row is not in the first pass.
bool position_ms(const SongMap& map, std::uint32_t position, std::uint32_t& ms);
