/*
 * Turns display timestamps into step counts for a fixed FRAME_SLEEP_MS step, using an origin time
 * and a running total of steps taken.
 */
#include "app/frame_pace.h"

#include <cmath>

#include "app/frame_loop.h"

unsigned framesDue(FramePace& pace, double nowMs) {
    constexpr double STEP_MS = FRAME_SLEEP_MS;
    if (pace.stepsTaken < 2) {
        // On the second frame at 250 ms, the origin becomes 240, so that frame counts as step 1.
        pace.originMs = nowMs - static_cast<double>(pace.stepsTaken) * STEP_MS;
        ++pace.stepsTaken;
        return 1;
    }
    // The step the clock has reached is the one to draw.
    const double reached = std::floor((nowMs - pace.originMs) / STEP_MS);
    // With origin 240 and 2 steps taken, a frame at 275 ms reaches step 3, so 2 are due.
    const double due = reached + 1.0 - static_cast<double>(pace.stepsTaken);
    if (due < 1.0) return 0;
    unsigned steps = MAX_CATCH_UP;
    if (due > MAX_CATCH_UP) {
        pace.originMs += (due - MAX_CATCH_UP) * STEP_MS;
    } else {
        steps = static_cast<unsigned>(due);
    }
    pace.stepsTaken += steps;
    return steps;
}
