// One frame of the demo: every layer drawn and stepped, in their fixed order.
#pragma once

#include "platform/platform.h"
#include "scene/scene.h"

#include <cstdint>

// The window's size and the pictures' size, in pixels (logical pixels on
// high-density displays).
inline constexpr int FRAME_SIZE = 600;

// What the frame loop keeps beside the scene.
struct LoopState {
    std::int32_t musicStarted = 0;  // 1 once the music has been started
};

// The GL state that holds for the whole run; set once, after the context is made.
void setUpGlState();

// Clears the whole drawable, then draws every layer into `square` and steps
// it; leaves presenting the frame to the caller.
void drawFrame(Scene& scene, LoopState& loop, const platform::DrawingSquare& square);

// Steps every layer as drawFrame does, but an empty scissor box keeps every
// pixel from being drawn: for frames nobody sees, at a fraction of the cost.
// The next drawFrame clears and draws a whole frame again.
void stepFrameUnseen(Scene& scene, LoopState& loop, const platform::DrawingSquare& square);
