// The browser backend's waits: each yields to the browser through Asyncify.
#pragma once

namespace platform::web {

// Waits for the browser's next animation frame and returns its time in ms
// (the page's clock).
double waitForAnimationFrame();

}  // namespace platform::web
