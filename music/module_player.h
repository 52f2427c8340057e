// The engine's one state record, shared by its files: the heap that holds
// it and the song, the song source, the song itself, the sequencer position
// and the output settings. Programs reach it through music/engine.h; the
// live player (music/player.h) keeps its device, thread and looping buffer
// apart, around one engine.
//
// Whoever steers an engine from another thread than the one that renders it
// writes masterVolume and jumpOrder only; those are atomics used with relaxed
// ordering, one word each, as nothing else is ordered by them.
#pragma once

#include <atomic>
#include <cstdint>

#include "music/engine.h"
#include "music/play_error.h"
#include "music/song.h"
#include "platform/platform.h"

namespace music {

inline constexpr std::uint32_t MIX_SAMPLES = BLOCK_FRAMES * 2;        // the longest stretch mixed at once
inline constexpr std::uint32_t SOURCE_CACHE_BYTES = MIX_SAMPLES * 4;  // the mix buffer doubles as file cache
inline constexpr std::uint32_t UNITY_VOLUME = 32768;
// The rate a tempo's ticks are counted at: 2.5 s / BPM in whole frames of it.
inline constexpr std::uint32_t TIMING_RATE = 48000;

struct ModulePlayer;

// Where load_song reads the module from: open, read and close of one kind of
// source over the shared size/position/base fields of the player.
struct SongSource {
    bool (*open)(ModulePlayer& player);  // false when there is nothing to read
    // Copies up to `bytes` into `destination`; the read position always
    // advances by `bytes`. What lies beyond the data is left untouched.
    void (*read)(ModulePlayer& player, void* destination, std::uint32_t bytes);
    void (*close)(ModulePlayer& player);
};

struct ModulePlayer {
    // ---- heap and output ---------------------------------------------------
    platform::Heap* heap;  // holds this record and every allocation of the song
    std::int32_t mixBuffer[MIX_SAMPLES];
    std::uint8_t noLoop;
    std::atomic<std::uint32_t> masterVolume;  // 1..32768, 32768 = unity
    std::uint32_t outputRate;                 // frames per second
    std::uint32_t elapsedMs;                  // music mixed, in whole milliseconds per mixer stretch

    // ---- song source ----------------------------------------------------
    SongSource source;
    const std::uint8_t* sourceBase;  // memory and resource sources
    std::int32_t sourceSize;         // -1: unbounded (file)
    std::uint64_t sourceBytes;       // what the source really holds, for the bytes a module lacks
    std::int32_t readPosition;
    const char* sourcePath;  // file source
    platform::File* file;
    std::int32_t cacheBase;   // file offset of the cached block, or -1
    std::uint32_t cacheFill;  // bytes of the cached block the file really held

    // ---- song and sequencer ---------------------------------------------
    Song song;
    std::int32_t samplesLeftInTick;
    std::int32_t tick;
    std::int32_t speed;  // ticks per row
    std::int32_t order;
    std::int32_t row;
    std::int32_t extraTicks;  // pattern delay
    std::int32_t nextOrder;   // -1: none
    std::int32_t nextRow;     // -1: none
    // An order asked for by engine_jump_to_order, -1: none. One word of its
    // own, so that a request from another thread cannot interleave with the
    // rendering thread's writes of the next order and row; it wins over them
    // at the next row.
    std::atomic<std::int32_t> jumpOrder;
    std::int32_t globalVolume;  // 0..64 by intent
    std::uint8_t globalVolumeSlideMemory;
    // Frames in a tick at TIMING_RATE, the rate the tempo's timing is counted
    // at; other output rates scale it, carrying the fraction from tick to tick.
    std::uint32_t samplesPerTick;
    std::uint32_t tickCarry;  // the scaled length's remainder, in 1/TIMING_RATE frames
    std::uint32_t passes;     // times the order list ended and the song went back to its restart position
    std::uint8_t songEnded;   // set when the song stopped itself (PLAY_NO_LOOP or the row watch)
    bool restarted;           // the pending row is the restart after the end of the order list

    // Why the load failed.
    PlayError error;

    RowWatch rowWatch;
    void* rowWatchContext;
};

// A new engine record in a heap of its own, with the options applied and no
// song yet; null, with `error` saying why, when the options or the memory
// refuse. engine_destroy frees it.
ModulePlayer* new_engine(const EngineOptions& options, PlayError& error);

}  // namespace music
