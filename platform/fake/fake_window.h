// Test controls for the fake window backend: a window without GL whose
// message queue is filled by a script, and a trace of what the program did.
#pragma once

#include <string>
#include <vector>

namespace platform::fake {

enum class Event {
    EscapeKey,      // posts the quit message
    Close,          // the window's close button: posts the quit message
    OtherKey,       // swallowed
    MouseMove,      // handled by default processing
    FullscreenKey,  // F11 or Alt+Enter: switches between the window and full screen
};

// The monitor's size in pixels (1920 x 1080 after reset()).
void setMonitor(int width, int height);

// Forgets every queued event and the trace; the next openWindow succeeds.
void reset();

// Queues `event`; it arrives once `afterSwaps` frames have been presented.
// Events arriving together are taken in the order they were queued.
void queueEvent(Event event, unsigned afterSwaps = 0);

// Makes waitForDisplayFrame return these times, one per call, as a display
// that asks for frames would; without them (or once they are used up) it
// returns -1, as the desktop backends do.
void setDisplayTimes(std::vector<double> milliseconds);

// Makes the next openWindow fail as a system without a display would.
void failNextOpen();

// One character per call into the backend, in order:
//   '-' takeMessage found the queue empty     '|' swapBuffers
//   'E' 'C' 'K' 'M' 'F' an event was taken     'Q' the quit message was taken
const std::string& trace();

bool windowOpen();

}  // namespace platform::fake
