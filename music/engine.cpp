// Engines made, rendered, steered and asked: the engine's outside over its
// record, the loader and the renderer.
#include "music/engine.h"

#include <algorithm>
#include <climits>
#include <new>

#include "music/fill.h"
#include "music/loader.h"
#include "music/master_volume.h"
#include "music/module_player.h"
#include "music/source.h"

namespace music {
namespace {

// Loads the song the source points at; frees the engine when it fails.
Engine* loaded(Engine* engine, PlayError& error) {
    // A null engine passes through, so each engine_from_* can hand on new_engine's result
    // directly; the load's error replaces the NONE that new_engine set.
    if (engine == nullptr) return nullptr;
    const bool ok = load_song(*engine);
    error = engine->error;
    if (ok) return engine;
    // Destroying the engine drops its whole heap, with any part of the song already loaded.
    engine_destroy(engine);
    return nullptr;
}

}  // namespace

ModulePlayer* new_engine(const EngineOptions& options, PlayError& error) {
    // The rate is checked before any heap or memory is taken.
    if (options.rate < LOWEST_RATE || options.rate > HIGHEST_RATE) {
        error = play_error(PlayErrorCode::BAD_OUTPUT_RATE, 0, options.rate);
        return nullptr;
    }
    platform::Heap* heap = platform::heapCreate();
    // The record is a zeroed allocation in its own new heap; if the heap or the allocation fails,
    // whatever was made is released and null is returned.
    void* memory = heap != nullptr ? platform::heapAllocZeroed(heap, sizeof(ModulePlayer)) : nullptr;
    if (memory == nullptr) {
        if (heap != nullptr) platform::heapDestroy(heap);
        error = play_error(PlayErrorCode::OUT_OF_MEMORY);
        return nullptr;
    }
    // Built in place in heap memory; engine_destroy later releases it by destroying the heap, not
    // with delete.
    auto* engine = new (memory) ModulePlayer{};
    engine->heap = heap;
    engine->outputRate = options.rate;
    engine->noLoop = options.noLoop ? 1 : 0;
    // masterVolume is atomic, so engine_set_volume can store into it from another thread while
    // rendering goes on.
    engine->masterVolume.store(master_volume_gain(options.volume), std::memory_order_relaxed);
    error = play_error(PlayErrorCode::NONE);
    return engine;
}

Engine* engine_from_memory(const void* bytes, std::size_t size, const EngineOptions& options, PlayError& error) {
    // A size above INT32_MAX is refused before any engine is made.
    if (size > INT32_MAX) {
        error = play_error(PlayErrorCode::SONG_TOO_LARGE);
        return nullptr;
    }
    Engine* engine = new_engine(options, error);
    if (engine != nullptr) use_memory(*engine, bytes, size);
    return loaded(engine, error);
}

Engine* engine_from_file(const char* path, const EngineOptions& options, PlayError& error) {
    Engine* engine = new_engine(options, error);
    if (engine != nullptr) use_file(*engine, path);
    return loaded(engine, error);
}

Engine* engine_from_resource(int id, const EngineOptions& options, PlayError& error) {
    Engine* engine = new_engine(options, error);
    if (engine != nullptr) use_resource(*engine, id);
    return loaded(engine, error);
}

Engine* engine_from_resource(const char* name, const EngineOptions& options, PlayError& error) {
    Engine* engine = new_engine(options, error);
    if (engine != nullptr) use_resource(*engine, name);
    return loaded(engine, error);
}

void engine_destroy(Engine* engine) {
    // The record lives in its own heap, with the song.
    if (engine != nullptr) platform::heapDestroy(engine->heap);
}

std::uint32_t engine_render(Engine& engine, std::int16_t* out, std::uint32_t frames) {
    return render_frames(engine, out, frames);
}

void engine_watch_rows(Engine& engine, RowWatch watch, void* context) {
    engine.rowWatch = watch;
    engine.rowWatchContext = context;
}

void engine_set_volume(Engine& engine, std::uint32_t level) {
    engine.masterVolume.store(master_volume_gain(level), std::memory_order_relaxed);
}

void engine_jump_to_order(Engine& engine, std::uint16_t order) {
    // An order past the song's length becomes 0 here, and the renderer reads the atomic at its
    // next row.
    engine.jumpOrder.store(order < engine.song.length ? order : 0, std::memory_order_relaxed);
}

std::uint32_t engine_order(const Engine& engine) { return static_cast<std::uint32_t>(engine.order); }

std::uint32_t engine_row(const Engine& engine) { return static_cast<std::uint32_t>(engine.row); }

std::uint32_t engine_pass(const Engine& engine) { return engine.passes; }

bool engine_ended(const Engine& engine) { return engine.songEnded != 0; }

std::uint32_t engine_time_ms(const Engine& engine) { return engine.elapsedMs; }

std::uint32_t engine_rate(const Engine& engine) { return engine.outputRate; }

PatternLoop engine_pattern_loop(const Engine& engine, int channel) {
    // A channel outside the song gives a zeroed loop: row 0, no repeats.
    if (channel < 0 || channel >= engine.song.channelCount) return {};
    const Channel& state = engine.song.channels[channel];
    return {state.loopRow, state.loopCounter};
}

SongFacts engine_song_facts(const Engine& engine) {
    const Song& song = engine.song;
    // A negative readPosition counts as 0, and the bytes reached past sourceBytes are the missing
    // ones: reaching 1200 in a 1000-byte source gives 200.
    const auto reached = static_cast<std::uint64_t>(std::max(engine.readPosition, 0));
    return {song.name,         song.channelCount,    song.length,
            song.patternCount, song.instrumentCount, reached > engine.sourceBytes ? reached - engine.sourceBytes : 0};
}

const char* engine_instrument_name(const Engine& engine, unsigned index) {
    // An index past instrumentCount gives an empty string, never null.
    return index < engine.song.instrumentCount ? engine.song.instruments[index].name : "";
}

}  // namespace music
