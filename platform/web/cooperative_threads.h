// The browser backend's own use of its threads' scheduler.
#pragma once

namespace platform::web {

// Waits for the browser's next animation frame, giving threads their turns
// meanwhile, and returns the frame's time in ms (the page's clock).
double waitForAnimationFrame();

}  // namespace platform::web
