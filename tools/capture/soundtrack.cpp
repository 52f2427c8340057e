/*
 * Soundtrack owns a music engine built from the song resource and hands out its samples one whole
 * block per call into a member buffer. songPassFrames counts one pass by using a short-lived
 * Soundtrack stopped at its restart position.
 */
#include "tools/capture/soundtrack.h"

#include "music/player.h"

Soundtrack::Soundtrack() = default;

Soundtrack::~Soundtrack() { music::engine_destroy(engine_); }

bool Soundtrack::open(std::string& error) {
    music::PlayError why{};
    engine_ = music::engine_from_resource(music::SONG_RESOURCE_ID, {}, why);
    if (engine_ == nullptr) {
        error = why.code == music::PlayErrorCode::NO_MODULE_DATA ? "this program carries no song" : why.text;
        return false;
    }
    return true;
}

void Soundtrack::endAfterOnePass() { watch_passes(*engine_, passes_); }

const std::int16_t* Soundtrack::next(std::size_t& frames) {
    // Whole blocks, as xmrender writes them.
    frames = 0;
    // A short final block counts as the end and is dropped, so only whole blocks are ever
    // returned.
    if (music::engine_ended(*engine_) ||
        music::engine_render(*engine_, block_, music::BLOCK_FRAMES) < music::BLOCK_FRAMES)
        return nullptr;
    frames = music::BLOCK_FRAMES;
    return block_;
}

std::uint64_t songPassFrames(std::string& error) {
    Soundtrack song;
    if (!song.open(error)) return 0;
    song.endAfterOnePass();
    std::uint64_t total = 0;
    // The total is a whole number of blocks: three full blocks and then a short one give 3 x
    // BLOCK_FRAMES.
    for (std::size_t frames = 0; song.next(frames) != nullptr;) total += frames;
    return total;
}
