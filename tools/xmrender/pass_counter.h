// Finds where a song repeats, for renders that must end: a pass ends when the
// song returns to its restart position at the end of the order list, to a row
// it already played in this pass outside any pattern loop (however it gets
// there: a jump, a break or the order list), or to a row it already played
// with the same pattern-loop state. Rows repeated by a running pattern loop
// (a loop counter above 0) belong to the pass.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "music/engine.h"

struct PassCounter {
    long passesLeft = 0;                                 // further passes to play after the first
    std::unordered_set<std::string> seen;                // positions with their pattern-loop state
    std::unordered_set<std::uint64_t> seenOutsideLoops;  // positions while no loop counter ran
    bool ended = false;                                  // the render stopped where the next pass would begin
    std::int32_t endOrder = 0, endRow = 0;
};

// Installs the counter as the engine's row watch.
void watch_passes(music::Engine& engine, PassCounter& counter);
