/*
 * Integer rounding behind the header's formulas.
 */
#include "tools/capture/video_timing.h"

#include <algorithm>

// Adds half a frame before dividing: at 30 fps, index 1 gives 230 / 60 = 3.
std::uint64_t demoFrameFor(std::uint64_t index, unsigned fps) { return (2 * index * DEMO_FPS + fps) / (2 * fps); }

std::uint64_t videoFrameCount(double seconds, unsigned fps) {
    return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(seconds * fps + 0.5));
}

std::uint64_t soundFrameCount(double seconds, unsigned rate) {
    return static_cast<std::uint64_t>(seconds * rate + 0.5);
}

std::uint64_t soundFramesDuring(std::uint64_t videoFrames, unsigned fps, unsigned rate) {
    // Rounds up, e.g. one frame at 30 fps and 44100 Hz gives 1470.
    return (videoFrames * rate + fps - 1) / fps;
}
