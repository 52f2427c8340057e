// The desktop's pace on a display that asks for frames at its own rate (the
// browser): the scene takes one step per FRAME_SLEEP_MS of wall-clock time,
// and each displayed frame draws the step the clock has reached, after
// taking the steps in between without drawing them. The states shown are
// the desktop's; only fewer of them are drawn.
#pragma once

#include <cstdint>

// A frame that comes later than this many steps takes only these, and the
// clock waits for the rest: a very slow machine slows the show down instead
// of leaping through it.
inline constexpr unsigned MAX_CATCH_UP = 10;

struct FramePace {
    double originMs = 0;           // when step 0 was due, moved on by every step dropped
    std::uint64_t stepsTaken = 0;  // drawn or not
};

// How many steps the frame displayed at `nowMs` takes: the last one drawn,
// the others before it unseen; 0 when the clock has not reached the next
// step yet (a display faster than the pace). The clock starts with the
// second frame, as the first one loads the pictures.
unsigned framesDue(FramePace& pace, double nowMs);
