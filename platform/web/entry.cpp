// The page's program: the start screen, the demo until Escape, the end
// screen, and again from the start for as long as the page is open. The
// start waits for a click or a key, as browsers play sound only after one.
#include <emscripten.h>

#include "platform/platform.h"

namespace {

constexpr unsigned START_POLL_MS = 10;

// clang-format off
EM_JS(int, page_take_start, (), { return whitepinePage.takeStart(); });
EM_JS(void, page_show_ended, (), { whitepinePage.showEnded(); });
// clang-format on

// Sleeps in short steps, yielding to the page, until the viewer asks.
void waitForStart() {
    while (page_take_start() == 0) platform::sleepMs(START_POLL_MS);
}

}  // namespace

int main() {
    for (;;) {
        waitForStart();
        appMain(0, nullptr);
        // The page silences the demo's sound; the next start's player_play
        // stops it.
        page_show_ended();
    }
}
