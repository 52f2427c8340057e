// The looping PCM output on Web Audio: the page's AudioContext runs at
// 48000 Hz and a script processor node takes the next frames of the loop
// buffer straight from wasm memory each time the browser asks for sound.
// The play position counts the frames handed over, so the player refills a
// block only after the browser has taken it.
#include <emscripten.h>

#include <new>

#include "platform/platform.h"

namespace platform {

struct PcmOutput {
    int id;  // the page's number for this output
};

namespace {

// clang-format off
EM_JS(int, page_pcm_open, (int rate), { return whitepinePage.pcmOpen(rate); });
EM_JS(int, page_pcm_start, (int id, const void* buffer, unsigned bytes), {
    return whitepinePage.pcmStart(id, buffer, bytes >>> 0);
});
EM_JS(unsigned, page_pcm_position, (int id), { return whitepinePage.pcmPosition(id); });
EM_JS(void, page_pcm_close, (int id), { whitepinePage.pcmClose(id); });
// clang-format on

}  // namespace

PcmOutput* pcmOpen() {
    const int id = page_pcm_open(static_cast<int>(PCM_RATE));
    if (id == 0) return nullptr;
    return new (std::nothrow) PcmOutput{id};
}

bool pcmStart(PcmOutput* output, const void* buffer, std::uint32_t bytes) {
    return page_pcm_start(output->id, buffer, bytes) != 0;
}

std::uint32_t pcmPosition(PcmOutput* output) { return page_pcm_position(output->id); }

// The page keeps its one AudioContext; a suspended one is the page's to resume.
bool pcmLost(PcmOutput*) { return false; }

void pcmClose(PcmOutput* output) {
    page_pcm_close(output->id);
    delete output;
}

}  // namespace platform
