// The XM engine: one song, loaded from a memory block, a file or a resource
// of this program, rendered on demand as 16-bit stereo frames at the rate the
// caller chooses. It owns no thread and no sound device: whoever renders it
// decides when and where the frames go (the live player, music/player.h, is
// one such caller). Each engine keeps the song in a heap of its own, freed at
// once with it; any number of engines may play side by side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "music/master_volume.h"
#include "music/play_error.h"

namespace music {

// The engine's record; only the engine's own files see inside.
struct ModulePlayer;
using Engine = ModulePlayer;

// Output rates in frames per second.
inline constexpr std::uint32_t DEFAULT_RATE = 48000;
inline constexpr std::uint32_t LOWEST_RATE = 8000;
inline constexpr std::uint32_t HIGHEST_RATE = 192000;

// The frames of one block, the unit the live player refills its buffer in.
inline constexpr std::uint32_t BLOCK_FRAMES = 1024;

struct EngineOptions {
    std::uint32_t rate = DEFAULT_RATE;        // LOWEST_RATE .. HIGHEST_RATE
    std::uint32_t volume = MAX_VOLUME_LEVEL;  // master volume level 0 (silent) .. 25 (unity) in 2 dB steps
    bool noLoop = false;                      // end where the order list ends instead of going back to the restart
};

// Each loads a song into a new engine; null when it cannot, with `error`
// saying why. A memory block or resource must stay valid until this returns
// only; a file is read and closed here.
Engine* engine_from_memory(const void* bytes, std::size_t size, const EngineOptions& options, PlayError& error);
Engine* engine_from_file(const char* path, const EngineOptions& options, PlayError& error);
Engine* engine_from_resource(int id, const EngineOptions& options, PlayError& error);
Engine* engine_from_resource(const char* name, const EngineOptions& options, PlayError& error);

// Frees the engine and its song. Takes null.
void engine_destroy(Engine* engine);

// Renders the next `frames` frames into `out` (left and right interleaved);
// returns how many it wrote, fewer only when the song ended on the way.
// Renders split at any points give the same frames as one.
std::uint32_t engine_render(Engine& engine, std::int16_t* out, std::uint32_t frames);

// Called at the start of every row, before it is read; returning false ends
// the song there as noLoop does (the row is never mixed). `restarted` is true
// when the order list ended and the song went back to its restart position.
using RowWatch = bool (*)(void* context, const Engine& engine, bool restarted);
void engine_watch_rows(Engine& engine, RowWatch watch, void* context);

// These two may be called from another thread while one renders.
// The master volume level, as in EngineOptions, from the next frames on.
void engine_set_volume(Engine& engine, std::uint32_t level);
// Continues at row 0 of `order` (order 0 when beyond the song) from the next row.
void engine_jump_to_order(Engine& engine, std::uint16_t order);

// Where the song is after the frames rendered so far.
std::uint32_t engine_order(const Engine& engine);
std::uint32_t engine_row(const Engine& engine);
// Times the order list ended and the song went back to its restart position.
std::uint32_t engine_pass(const Engine& engine);
// True once the song has stopped (noLoop, or a row watch that said so).
bool engine_ended(const Engine& engine);
// Milliseconds of music rendered, counted as whole milliseconds per mixer
// stretch (between ticks), as the live player reports them.
std::uint32_t engine_time_ms(const Engine& engine);
std::uint32_t engine_rate(const Engine& engine);

// A pattern loop's state on one channel: the row it returns to and the
// repeats still to play (0: no loop running).
struct PatternLoop {
    std::uint32_t row;
    std::uint8_t repeatsLeft;
};
PatternLoop engine_pattern_loop(const Engine& engine, int channel);

// What the module says of itself.
struct SongFacts {
    const char* name;  // as stored, printable characters only, padding kept
    int channels;
    unsigned orders;             // the song's length
    unsigned patterns;           // entries of the pattern table
    unsigned instruments;        // as stored
    std::uint64_t bytesMissing;  // the module is cut short by this many bytes, which play as zeros
};
SongFacts engine_song_facts(const Engine& engine);
// Instrument `index` (from 0)'s name without the blanks that pad it; empty
// beyond the song's instruments.
const char* engine_instrument_name(const Engine& engine, unsigned index);

}  // namespace music
