// Loads modules built in code into an engine record of their own, for the
// engine's white-box tests.
#pragma once

#include <vector>

#include "music/engine.h"
#include "music/fill.h"
#include "music/flow.h"
#include "music/loader.h"
#include "music/module_player.h"
#include "music/source.h"
#include "tests/music/test_modules.h"

// An engine record of its own (48000 Hz, unity volume); the song stays
// loaded until it goes.
struct LoadedSong {
    music::PlayError error{};
    music::ModulePlayer* player = music::new_engine({}, error);
    std::vector<std::uint8_t> bytes;

    LoadedSong();
    ~LoadedSong();
    LoadedSong(const LoadedSong&) = delete;
    LoadedSong& operator=(const LoadedSong&) = delete;

    // Loads the bytes through the memory source.
    bool load(std::vector<std::uint8_t> data);
    bool load(const XmModule& module) { return load(xm_write(module)); }

    music::Song& song() { return player->song; }
    music::Channel& channel(int index) { return player->song.channels[index]; }
    // Runs whole ticks of the sequencer (no mixing).
    void ticks(int count);
    // Runs the ticks of whole rows at the current speed.
    void rows(int count);
};
