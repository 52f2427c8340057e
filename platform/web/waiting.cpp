// Sleeping and waiting for animation frames on the page's one JS thread:
// the program's stack is put aside (Asyncify) while the browser runs.
#include "platform/web/waiting.h"

#include <emscripten.h>

#include "platform/platform.h"

namespace platform {

namespace {

// clang-format off
EM_ASYNC_JS(double, page_wait_for_animation_frame, (), {
    return await new Promise((resolve) => requestAnimationFrame(resolve));
});
// clang-format on

}  // namespace

void sleepMs(unsigned milliseconds) { emscripten_sleep(milliseconds); }

namespace web {

double waitForAnimationFrame() { return page_wait_for_animation_frame(); }

}  // namespace web

}  // namespace platform
