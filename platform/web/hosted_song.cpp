// The hosted song output on Web Audio: the page's AudioContext runs at
// 48000 Hz, and an audio worklet node renders the song with the engine's
// own build (whitepine-sound.wasm) on the browser's sound thread. The node
// reports what it plays about every block; the commands go to it as
// messages.
#include <emscripten.h>

#include <new>

#include "platform/platform.h"

namespace platform {

struct PcmOutput {
    int id;  // the page's number for this output
};

namespace {

// clang-format off
EM_JS(int, page_song_start, (const void* module, unsigned bytes, unsigned volume, int noLoop, int paused), {
    return whitepinePage.songStart(HEAPU8.slice(module, module + (bytes >>> 0)), volume, noLoop !== 0, paused !== 0);
});
EM_JS(void, page_song_command, (int id, unsigned command, unsigned value), {
    whitepinePage.songCommand(id, command, value);
});
EM_JS(void, page_song_status, (int id, unsigned* status), {
    const said = whitepinePage.songStatus(id);
    HEAPU32.set([said.position, said.levels, said.time, said.ended ? 1 : 0], status >> 2);
});
EM_JS(void, page_song_stop, (int id), { whitepinePage.songStop(id); });
// clang-format on

}  // namespace

PcmOutput* hostedSongStart(const void* module, std::uint32_t bytes, const HostedSongSettings& settings) {
    const int id =
        page_song_start(module, bytes, settings.volumeLevel, settings.noLoop ? 1 : 0, settings.paused ? 1 : 0);
    if (id == 0) return nullptr;
    return new (std::nothrow) PcmOutput{id};
}

void hostedSongCommand(PcmOutput* output, HostedSongCommand command, std::uint32_t value) {
    page_song_command(output->id, static_cast<unsigned>(command), value);
}

HostedSongStatus hostedSongStatus(PcmOutput* output) {
    unsigned status[4] = {};
    page_song_status(output->id, status);
    return {status[0], status[1], status[2], status[3] != 0};
}

void hostedSongStop(PcmOutput* output) {
    page_song_stop(output->id);
    delete output;
}

}  // namespace platform
