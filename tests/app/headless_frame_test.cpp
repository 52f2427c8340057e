// Whole frames drawn offscreen through the demo's own frame function.
#include "app/frame.h"
#include "platform/platform.h"
#include "tools/capture/frame_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

class HeadlessFrame : public testing::Test {
  protected:
    void SetUp() override {
        const platform::OpenResult opened = platform::openWindow("test", FRAME_SIZE, FRAME_SIZE);
        // The test fails in SetUp when no offscreen OpenGL context can be made. The platform's
        // error text may be null, in which case an empty string is printed instead.
        ASSERT_NE(opened.window, nullptr) << "no offscreen OpenGL: " << (opened.error ? opened.error : "");
        window = opened.window;
        setUpGlState();
        loop.musicStarted = 1;
    }
    void TearDown() override {
        if (window != nullptr) platform::closeWindow(window);
    }

    platform::Window* window = nullptr;
    Scene scene;
    LoopState loop;
};

TEST_F(HeadlessFrame, FirstFrameIsAllWhiteUnderTheFlash) {
    drawFrame(scene, loop, platform::drawingSquare(window));
    const std::vector<std::uint8_t> pixels = readFramePixels();
    // Four bytes per pixel over the whole FRAME_SIZE square.
    ASSERT_EQ(pixels.size(), std::size_t{FRAME_SIZE} * FRAME_SIZE * 4);
    // Every byte, alpha included, must be 255. A fresh Scene starts with flashAlpha 2, beyond full
    // cover.
    const auto notWhite = std::find_if(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v != 255; });
    // The message names the first differing byte and its value. The conditional avoids
    // dereferencing end when all bytes match.
    EXPECT_EQ(notWhite, pixels.end()) << "byte " << (notWhite - pixels.begin()) << " of the picture is "
                                      << int(notWhite == pixels.end() ? 255 : *notWhite);
}

}  // namespace
