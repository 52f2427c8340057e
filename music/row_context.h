// What the effects and the volume column see of one channel on one tick.
#pragma once

#include <cstdint>

#include "music/module_player.h"

namespace music {

inline std::uint8_t high(std::uint8_t value) { return static_cast<std::uint8_t>(value >> 4); }
inline std::uint8_t low(std::uint8_t value) { return static_cast<std::uint8_t>(value & 15); }

struct RowContext {
    ModulePlayer& player;
    Channel& channel;
    const Cell& cell;
    const Instrument& instrument;
    Sample& sample;
    bool linear() const { return player.song.flags & SONG_LINEAR_PERIODS; }
};

}  // namespace music
