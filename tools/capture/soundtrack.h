// The demo's song as the demo plays it from its first frame on: the player's
// own blocks at unity volume, the samples xmrender writes for the same song.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "music/engine.h"
#include "tools/xmrender/pass_counter.h"

class Soundtrack {
  public:
    Soundtrack();
    Soundtrack(const Soundtrack&) = delete;
    Soundtrack& operator=(const Soundtrack&) = delete;
    ~Soundtrack();

    // Loads the song; false, with the reason, when it cannot.
    bool open(std::string& error);

    // Makes the song stop where its first pass ends, when it comes back to
    // its restart position; otherwise it loops as the demo's does.
    void endAfterOnePass();

    // The next stereo frames, left and right interleaved; `frames` is 0 once
    // the song has stopped. Valid until the next call.
    const std::int16_t* next(std::size_t& frames);

  private:
    music::Engine* engine_ = nullptr;
    PassCounter passes_;
    std::int16_t block_[music::BLOCK_FRAMES * 2];
};

// Sound frames in one pass of the song, in whole blocks, as xmrender renders
// one pass; 0 with the reason when the song cannot be loaded.
std::uint64_t songPassFrames(std::string& error);
