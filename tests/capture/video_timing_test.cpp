// Which demo frame and how many samples each part of a video holds.
#include <gtest/gtest.h>

#include "tools/capture/video_timing.h"

namespace {

// The cases are consistent with rounding index * 100 / fps to the nearest frame, halves up; for
// example, index 2 at 30 fps gives 6.67, so 7.
TEST(VideoTiming, EachVideoFrameShowsTheDemoFrameNearestInTime) {
    struct Case {
        std::uint64_t index;
        unsigned fps;
        std::uint64_t demoFrame;
    };
    for (const Case c : {Case{0, 50, 0},
                         {1, 50, 2},
                         {149, 50, 298},
                         {1, 100, 1},
                         {6000, 100, 6000},
                         {1, 30, 3},  // 3.33
                         {2, 30, 7},  // 6.67
                         {1, 40, 3},  // 2.5: halves go up
                         {3, 40, 8},  // 7.5
                         {7, 60, 12},
                         {1, 1, 100}})
        EXPECT_EQ(demoFrameFor(c.index, c.fps), c.demoFrame) << c.index << " at " << c.fps;
}

TEST(VideoTiming, LengthsRoundToWholeFrames) {
    struct Case {
        double seconds;
        unsigned fps;
        std::uint64_t frames;
    };
    for (const Case c : {Case{3, 50, 150},
                         {5, 50, 250},
                         {1, 100, 100},
                         {2.5, 25, 63},
                         {0.03, 50, 2},
                         {0.001, 50, 1}})  // never less than one picture
        EXPECT_EQ(videoFrameCount(c.seconds, c.fps), c.frames) << c.seconds << " s at " << c.fps;

    // Sound frames are seconds * rate rounded to nearest: 0.0000105 * 48000 = 0.504 gives 1.
    EXPECT_EQ(soundFrameCount(3, 48000), 144000u);
    EXPECT_EQ(soundFrameCount(1.0 / 3, 48000), 16000u);
    EXPECT_EQ(soundFrameCount(0.00001, 48000), 0u);  // 0.48 of a frame
    EXPECT_EQ(soundFrameCount(0.0000105, 48000), 1u);
}

// The cases fit videoFrames * rate / fps rounded up; for example, one frame at 7 fps is 6857.14,
// so 6858.
TEST(VideoTiming, SoundDuringFramesEndsAtTheNextFramesTime) {
    struct Case {
        std::uint64_t videoFrames;
        unsigned fps;
        std::uint64_t soundFrames;
    };
    for (const Case c : {Case{0, 50, 0}, {1, 50, 960}, {150, 50, 144000}, {1, 30, 1600}, {1, 7, 6858}, {7, 7, 48000}})
        EXPECT_EQ(soundFramesDuring(c.videoFrames, c.fps, 48000), c.soundFrames) << c.videoFrames << " at " << c.fps;
}

}  // namespace
