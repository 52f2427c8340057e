// The frame loop: one message per iteration, a frame whenever the queue is empty.
#pragma once

#include "platform/platform.h"

#include <functional>

// On the desktop frames are paced by this sleep after each buffer swap, one
// step of the scene per frame; there is no clock. Where the display sets
// the pace (the browser), the scene steps once per this many ms of its clock.
inline constexpr unsigned FRAME_SLEEP_MS = 10;

// What one frame does to the scene: draw its layers and step them, or step
// them unseen (nothing drawn, the same states reached).
struct FrameSteps {
    std::function<void(const platform::DrawingSquare&)> draw;
    std::function<void(const platform::DrawingSquare&)> stepUnseen;
};

// Runs until the quit message is taken and returns the exit code it carries.
// While messages are waiting no frame is drawn, and none after the quit.
// Each frame is drawn into the square the window gives at that moment.
int runFrameLoop(platform::Window* window, const FrameSteps& frame);
