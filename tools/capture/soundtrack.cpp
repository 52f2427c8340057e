#include "tools/capture/soundtrack.h"

#include "music/fill.h"
#include "music/loader.h"
#include "music/module_player.h"
#include "music/player.h"
#include "music/source.h"

Soundtrack::Soundtrack() : player_(std::make_unique<music::ModulePlayer>()) {}

Soundtrack::~Soundtrack() {
    if (player_->heap != nullptr) platform::heapDestroy(player_->heap);
}

bool Soundtrack::open(std::string& error) {
    if (!music::use_resource(*player_, music::SONG_RESOURCE_ID)) {
        error = "this program carries no song";
        return false;
    }
    player_->heap = platform::heapCreate();
    if (player_->heap == nullptr) {
        error = "out of memory";
        return false;
    }
    const bool loaded = music::load_song(*player_);
    player_->source.close(*player_);
    if (!loaded) error = "the song does not load";
    player_->masterVolume = music::UNITY_VOLUME;
    return loaded;
}

void Soundtrack::endAfterOnePass() { watch_passes(*player_, passes_); }

const std::int16_t* Soundtrack::next(std::size_t& frames) {
    frames = 0;
    if (player_->songEnded || !music::fill_block(*player_)) return nullptr;
    const std::uint32_t block = (player_->fillBlock + music::BLOCK_COUNT - 1) % music::BLOCK_COUNT;
    frames = music::BLOCK_FRAMES;
    return player_->output + block * music::BLOCK_FRAMES * 2;
}

std::uint64_t songPassFrames(std::string& error) {
    Soundtrack song;
    if (!song.open(error)) return 0;
    song.endAfterOnePass();
    std::uint64_t total = 0;
    for (std::size_t frames = 0; song.next(frames) != nullptr;) total += frames;
    return total;
}
