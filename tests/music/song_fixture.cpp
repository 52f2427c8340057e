/*
 * LoadedSong keeps the loaded bytes in its own record and drives the sequencer tick by tick, with
 * no mixing.
 */
#include "tests/music/song_fixture.h"

LoadedSong::LoadedSong() = default;

LoadedSong::~LoadedSong() { music::engine_destroy(player); }

bool LoadedSong::load(std::vector<std::uint8_t> data) {
    // The player reads from this buffer after load returns, so the bytes are moved into the member
    // first and live as long as the record.
    bytes = std::move(data);
    music::use_memory(*player, bytes.data(), bytes.size());
    return music::load_song(*player);
}

void LoadedSong::ticks(int count) {
    for (int i = 0; i < count; ++i) music::sequencer_tick(*player);
}

void LoadedSong::rows(int count) {
    // A row ends when the tick counter wraps back to 0, so one tick is taken first to leave the
    // current row start, then ticks run until the counter wraps again.
    for (int i = 0; i < count; ++i) {
        music::sequencer_tick(*player);
        while (player->tick != 0) music::sequencer_tick(*player);
    }
}
