// The live player: start a song from a resource, a memory block or a file
// on the sound device, and steer and watch it while the player thread keeps
// the looping output buffer filled from one engine (music/engine.h). One
// song at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "music/play_error.h"

namespace platform {
struct PcmOutput;
}

namespace music {

// Play flags.
inline constexpr std::uint32_t PLAY_FROM_MEMORY = 1u << 0;
inline constexpr std::uint32_t PLAY_FROM_FILE = 1u << 1;
inline constexpr std::uint32_t PLAY_NO_LOOP = 1u << 3;
inline constexpr std::uint32_t PLAY_SUSPENDED = 1u << 4;

// The raw-data resource that carries the demo's song in every program that
// links it (music/CMakeLists.txt embeds it under this number).
inline constexpr int SONG_RESOURCE_ID = 100;

// The song argument of player_play: a resource id, or the address of a
// memory block or of a path; the play flags say which.
// Without a source flag an address is a resource name, as text; an address
// below 0x10000 is taken as a resource id, as such ids are 16-bit.
struct SongRef {
    std::uintptr_t value;
    bool resourceId = false;
    SongRef(int id) : value(static_cast<std::uintptr_t>(id)), resourceId(true) {}
    SongRef(const void* address) : value(reinterpret_cast<std::uintptr_t>(address)) {}
};

// Stops any current song, then loads and starts this one. `parameter` is the
// byte count of a memory song (unused otherwise); `flags` are the PLAY_ bits.
// Returns the address of the player's device handle, or null when the song
// cannot be played; player_last_error then says why. The player thread
// clears the handle when a PLAY_NO_LOOP song ends: other threads learn of
// that end through player_song_ended.
platform::PcmOutput* const* player_play(SongRef song, std::size_t parameter, std::uint32_t flags);

// True once a PLAY_NO_LOOP song has played to its end (the device is then
// closed), until the next player_play or player_stop. Safe on any thread.
bool player_song_ended();

// True while the sound device is gone (unplugged, its sound server ended):
// the player has closed it and opens the default device again about every
// second, the song standing still meanwhile; once one opens, the song plays
// on from where it stood. Safe on any thread.
bool player_device_lost();

// With looping off the song ends where the order list would start again, as
// under PLAY_NO_LOOP (player_song_ended tells); on by default, and again at
// every player_play. Safe on any thread; takes effect at the next row filled.
void player_set_looping(bool looping);

// Why the last player_play failed (code NONE after one that started).
const PlayError& player_last_error();

// Ends playback and frees the song. Does nothing when nothing plays.
// Returns 0.
int player_stop();

// Silence from the next block filled on, with the song standing still.
void player_pause();
void player_resume();

// Output volume level 0 (silent) .. 25 (unity) in 2 dB steps; above 25 acts as 25.
void player_set_volume(std::uint32_t level);

// Continues at row 0 of `order` (order 0 when beyond the song) from the next row.
void player_jump_to_order(std::uint16_t order);

// Mean absolute left sample << 16 | mean absolute right sample.
std::uint32_t player_get_levels();
// Order << 16 | row of the block playing now.
std::uint32_t player_get_position();
// Milliseconds of music mixed since the start.
std::uint32_t player_get_time();
// The song's name; empty when no song is loaded.
const char* player_get_song_name();

}  // namespace music
