/*
 * Each pass takes one message. Only when the queue is empty does it wait for the display, run the
 * due steps unseen and draw and swap the last one.
 */
#include "app/frame_loop.h"

#include "app/frame_pace.h"

int runFrameLoop(platform::Window* window, const FrameSteps& frame) {
    FramePace pace;
    for (;;) {
        const platform::Message message = platform::takeMessage(window);
        if (message.kind == platform::MessageKind::Quit) return message.exitCode;
        if (message.kind != platform::MessageKind::None) continue;
        const double displayMs = platform::waitForDisplayFrame(window);
        // A negative display time means there is no display clock: exactly one step, then a fixed
        // sleep after the swap.
        const unsigned steps = displayMs < 0 ? 1 : framesDue(pace, displayMs);
        if (steps == 0) continue;
        const platform::DrawingSquare square = platform::drawingSquare(window);
        for (unsigned unseen = 1; unseen < steps; ++unseen) frame.stepUnseen(square);
        frame.draw(square);
        platform::swapBuffers(window);
        if (displayMs < 0) platform::sleepMs(FRAME_SLEEP_MS);
    }
}
