// The live player: one engine at a time, the player thread that keeps the
// looping output buffer filled from it behind the play cursor, and the
// control and query interface around them.
#include "music/player.h"

#include <atomic>

#include "music/engine.h"
#include "music/loop_buffer.h"
#include "music/master_volume.h"
#include "music/song_ref.h"
#include "platform/platform.h"

namespace music {

namespace {

constexpr std::uint32_t BLOCK_BYTES = BLOCK_FRAMES * 2 * sizeof(std::int16_t);
constexpr unsigned POLL_MS = 5;
// How often a lost device's successor is looked for.
constexpr unsigned REOPEN_MS = 1000;

constexpr auto RELAXED = std::memory_order_relaxed;

// The engine, device, thread and buffer are set up and torn down on the
// caller's thread; while the thread runs it alone renders the engine and
// writes the buffer, and it may close the device at the end of the song.
struct LivePlayer {
    Engine* engine = nullptr;
    platform::PcmOutput* device = nullptr;
    platform::Thread* thread = nullptr;
    std::atomic<std::uint32_t> quit{0};
    // Set by the thread, with release ordering, when a PLAY_NO_LOOP song has
    // played to its end; the caller's queries read it with acquire.
    std::atomic<bool> ended{false};
    std::atomic<bool> deviceLost{false};           // written by the thread
    std::atomic<bool> looping{true};               // read by the engine's row watch on the thread
    std::uint32_t volumeLevel = MAX_VOLUME_LEVEL;  // kept for the next song
    LoopBuffer buffer{};
    // Why the last start failed; written on the caller's thread only.
    PlayError error{};
};

LivePlayer thePlayer;

void close_device(LivePlayer& player) {
    if (player.device != nullptr) {
        platform::PcmOutput* device = player.device;
        player.device = nullptr;
        platform::pcmClose(device);
    }
}

// The song has played to its end under PLAY_NO_LOOP: silence the device at
// once and clear the queries. The end is told first, so that a caller who
// sees the device closed also sees the song gone; the engine itself is freed
// by the next player_stop, on the caller's thread.
void end_of_song(LivePlayer& player) {
    player.quit.store(1, RELAXED);
    player.ended.store(true, std::memory_order_release);
    close_device(player);
    reset(player.buffer);
}

// Sleeps `milliseconds` in polls; false when told to quit meanwhile.
bool wait_unless_quit(const LivePlayer& player, unsigned milliseconds) {
    for (unsigned waited = 0; waited < milliseconds; waited += POLL_MS) {
        platform::sleepMs(POLL_MS);
        if (player.quit.load(RELAXED) != 0) return false;
    }
    return true;
}

// The device is gone: close it, then open the default device every
// REOPEN_MS until one opens, and play on from where the song stands. The
// blocks filled for the lost device are not heard; the new one starts from
// position 0 and buffer block 0, so the whole buffer is filled afresh first,
// the song going on from the block filled last. False when told to quit
// meanwhile, or when the song ended in that fill.
bool reopen_device(LivePlayer& player) {
    LoopBuffer& buffer = player.buffer;
    close_device(player);
    player.deviceLost.store(true, RELAXED);
    bool filled = false;
    for (;;) {
        // The first try waits too: the caller's line about the loss goes out before a device is tried.
        if (!wait_unless_quit(player, REOPEN_MS)) return false;
        player.device = platform::pcmOpen();
        if (player.device == nullptr) continue;
        if (!filled) {
            buffer.fillBlock = 0;
            buffer.ringIndex.store(0, RELAXED);
            do {
                if (!fill_block(buffer, *player.engine)) {
                    end_of_song(player);
                    return false;
                }
            } while (buffer.fillBlock != 0);
            filled = true;
        }
        if (platform::pcmStart(player.device, buffer.output, sizeof buffer.output)) break;
        close_device(player);
    }
    player.deviceLost.store(false, RELAXED);
    return true;
}

void player_thread(void* context) {
    LivePlayer& player = *static_cast<LivePlayer*>(context);
    LoopBuffer& buffer = player.buffer;
    for (;;) {
        if (platform::pcmLost(player.device) && !reopen_device(player)) return;
        const std::uint32_t playing = platform::pcmPosition(player.device) / BLOCK_BYTES % BLOCK_COUNT;
        // Refill the blocks the device has played since, one per poll; the
        // position is read again once the fill has caught up.
        for (;;) {
            platform::sleepMs(POLL_MS);
            if (player.quit.load(RELAXED) != 0) return;
            if (buffer.fillBlock == playing) break;
            if (buffer.paused.load(RELAXED) == 0) {
                buffer.ringIndex.store((buffer.ringIndex.load(RELAXED) + 1) % BLOCK_COUNT, RELAXED);
            }
            if (!fill_block(buffer, *player.engine)) {
                end_of_song(player);
                return;
            }
        }
    }
}

// The engine's row watch: with looping switched off, the song ends where the
// order list starts again.
bool end_unless_looping(void* context, const Engine&, bool restarted) {
    return !restarted || static_cast<const LivePlayer*>(context)->looping.load(RELAXED);
}

// Closes the device and frees the engine; the thread is gone.
void release(LivePlayer& player) {
    close_device(player);
    engine_destroy(player.engine);
    player.engine = nullptr;
    player.ended.store(false, RELAXED);
    player.deviceLost.store(false, RELAXED);
    reset(player.buffer);
}

// Ends a failed start; player.error already says why.
platform::PcmOutput* const* fail(LivePlayer& player) {
    release(player);
    return nullptr;
}

platform::PcmOutput* const* fail(LivePlayer& player, PlayErrorCode code) {
    player.error = play_error(code);
    return fail(player);
}

}  // namespace

platform::PcmOutput* const* player_play(SongRef song, std::size_t parameter, std::uint32_t flags) {
    LivePlayer& player = thePlayer;
    player_stop();
    player.error = play_error(PlayErrorCode::NONE);
    if (song.value == 0) return fail(player, PlayErrorCode::NO_MODULE_DATA);
    player.buffer.paused.store((flags & PLAY_SUSPENDED) != 0 ? 1 : 0, RELAXED);

    // A device that did not open makes the start fail below, after the load.
    player.device = platform::pcmOpen();
    player.engine = load_song_ref(song, parameter, flags, player.volumeLevel, platform::PCM_RATE, player.error);
    if (player.engine == nullptr) return fail(player);
    player.looping.store(true, RELAXED);
    engine_watch_rows(*player.engine, end_unless_looping, &player);

    // Fill the whole buffer before the device starts; a song that ends in
    // the meantime under PLAY_NO_LOOP fails the start.
    do {
        if (!fill_block(player.buffer, *player.engine)) return fail(player, PlayErrorCode::ENDED_BEFORE_START);
    } while (player.buffer.fillBlock != 0);
    player.quit.store(0, RELAXED);

    if (player.device == nullptr ||
        !platform::pcmStart(player.device, player.buffer.output, sizeof player.buffer.output)) {
        return fail(player, PlayErrorCode::NO_SOUND_DEVICE);
    }
    player.thread = platform::threadStart(player_thread, &player);
    if (player.thread == nullptr) return fail(player, PlayErrorCode::OUT_OF_MEMORY);
    return &player.device;
}

int player_stop() {
    LivePlayer& player = thePlayer;
    // The thread is gone before the device and the song are touched, also
    // when it ended by itself at the end of a PLAY_NO_LOOP song.
    if (player.thread != nullptr) {
        player.quit.store(1, RELAXED);
        platform::threadJoin(player.thread);
        player.thread = nullptr;
    }
    release(player);
    return 0;
}

bool player_device_lost() { return thePlayer.deviceLost.load(RELAXED); }

void player_set_looping(bool looping) { thePlayer.looping.store(looping, RELAXED); }

bool player_song_ended() { return thePlayer.ended.load(std::memory_order_acquire); }

void player_pause() { thePlayer.buffer.paused.store(1, RELAXED); }

void player_resume() { thePlayer.buffer.paused.store(0, RELAXED); }

void player_set_volume(std::uint32_t level) {
    LivePlayer& player = thePlayer;
    player.volumeLevel = level;
    if (player.engine != nullptr) engine_set_volume(*player.engine, level);
}

void player_jump_to_order(std::uint16_t order) {
    if (thePlayer.engine != nullptr) engine_jump_to_order(*thePlayer.engine, order);
}

std::uint32_t player_get_levels() {
    const LoopBuffer& buffer = thePlayer.buffer;
    return buffer.ring[buffer.ringIndex.load(RELAXED)].levels.load(RELAXED);
}

std::uint32_t player_get_position() {
    const LoopBuffer& buffer = thePlayer.buffer;
    return buffer.ring[buffer.ringIndex.load(RELAXED)].position.load(RELAXED);
}

std::uint32_t player_get_time() { return thePlayer.buffer.elapsedMs.load(RELAXED); }

const char* player_get_song_name() {
    const LivePlayer& player = thePlayer;
    return player.engine == nullptr || player_song_ended() ? "" : engine_song_facts(*player.engine).name;
}

const PlayError& player_last_error() { return thePlayer.error; }

}  // namespace music
