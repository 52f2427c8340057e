// Where the demo's frames and its song's samples fall in a video. The demo
// steps once per frame and sleeps 10 ms after each, so on an ideal machine it
// shows DEMO_FPS frames a second; the song starts with frame 0.
#pragma once

#include <cstdint>

inline constexpr unsigned DEMO_FPS = 100;

// The demo frame that video frame `index` shows at `fps` frames a second:
// the one nearest in time, round(index x DEMO_FPS / fps), halves rounded up.
std::uint64_t demoFrameFor(std::uint64_t index, unsigned fps);

// Video frames in `seconds`: round(seconds x fps), and at least one.
std::uint64_t videoFrameCount(double seconds, unsigned fps);

// Sound frames in `seconds` at `rate`: round(seconds x rate), as xmrender
// counts them for --seconds.
std::uint64_t soundFrameCount(double seconds, unsigned rate);

// Sound frames that play during the first `videoFrames` frames: those that
// start before the next frame's time.
std::uint64_t soundFramesDuring(std::uint64_t videoFrames, unsigned fps, unsigned rate);
