// The frame loop and the demo's start and end, against the scripted fake
// window. In the traces, '-' is an empty queue, '|' a presented frame, 'E'
// 'C' 'K' 'M' 'F' the events taken and 'Q' the quit message.
#include "app/frame_loop.h"
#include "app/demo.h"
#include "platform/fake/fake_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::fake::Event;

struct LoopRun {
    int exitCode;
    int framesDrawn;
    std::string trace;
    std::string steps;  // 'D' a step drawn, 'u' a step taken unseen
};

LoopRun runScript() {
    const platform::OpenResult opened = platform::openWindow("test", 600, 600);
    EXPECT_NE(opened.window, nullptr);
    int framesDrawn = 0;
    std::string steps;
    const int exitCode = runFrameLoop(opened.window, {[&](const platform::DrawingSquare&) {
                                                          ++framesDrawn;
                                                          steps += 'D';
                                                      },
                                                      [&](const platform::DrawingSquare&) { steps += 'u'; }});
    platform::closeWindow(opened.window);
    return {exitCode, framesDrawn, platform::fake::trace(), steps};
}

class FrameLoop : public testing::Test {
  protected:
    void SetUp() override { platform::fake::reset(); }
};

TEST_F(FrameLoop, EscapeEndsTheLoopOnTheNextIterationWithoutAFrame) {
    platform::fake::queueEvent(Event::EscapeKey);
    const LoopRun run = runScript();
    EXPECT_EQ(run.trace, "EQ");
    EXPECT_EQ(run.framesDrawn, 0);
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(FrameLoop, ClosingTheWindowEndsTheLoopAfterTheFramesSoFar) {
    platform::fake::queueEvent(Event::Close, 2);
    const LoopRun run = runScript();
    EXPECT_EQ(run.trace, "-|-|CQ");
    EXPECT_EQ(run.framesDrawn, 2);
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(FrameLoop, OtherKeysAreSwallowed) {
    platform::fake::queueEvent(Event::OtherKey);
    platform::fake::queueEvent(Event::OtherKey, 1);
    platform::fake::queueEvent(Event::EscapeKey, 3);
    const LoopRun run = runScript();
    EXPECT_EQ(run.trace, "K-|K-|-|EQ");
    EXPECT_EQ(run.framesDrawn, 3);
}

TEST_F(FrameLoop, WaitingMessagesAreTakenOnePerIterationAndHoldBackFrames) {
    for (int i = 0; i < 5; ++i) platform::fake::queueEvent(Event::MouseMove, 1);
    platform::fake::queueEvent(Event::EscapeKey, 2);
    const LoopRun run = runScript();
    EXPECT_EQ(run.trace, "-|MMMMM-|EQ");
    EXPECT_EQ(run.framesDrawn, 2);
}

TEST_F(FrameLoop, TheQuitMessageComesAfterTheMessagesAlreadyWaiting) {
    platform::fake::queueEvent(Event::EscapeKey);
    platform::fake::queueEvent(Event::MouseMove);
    platform::fake::queueEvent(Event::Close);
    const LoopRun run = runScript();
    // Escape and close both ask to quit; one quit message ends the loop, and
    // no frame is drawn in between although the quit is pending.
    EXPECT_EQ(run.trace, "EMCQ");
    EXPECT_EQ(run.framesDrawn, 0);
}

// A display that asks for frames sets the pace: one step per 10 ms of its
// clock, the steps between two frames taken unseen, at most 10 per frame.
TEST_F(FrameLoop, ADisplayClockStepsTheSceneAtTheDesktopsPace) {
    // 0 and 300 ms: the first frame (which loads the pictures) and the one
    // after it draw a step each, and the clock starts at the second, at
    // step 1. 305: step 1 is drawn already, nothing due. 330: step 4 due,
    // 2 and 3 unseen. 2300: step 201 due, only 10 taken (up to step 14).
    // 2316: the clock waited for the dropped steps, so step 15 is next.
    platform::fake::setDisplayTimes({0, 300, 305, 330, 2300, 2316});
    platform::fake::queueEvent(Event::EscapeKey, 5);
    const LoopRun run = runScript();
    EXPECT_EQ(run.steps, "DDuuDuuuuuuuuuDD");
    EXPECT_EQ(run.trace, "-|-|--|-|-|EQ");
}

// The fullscreen key switches from the next frame on: the frames in between
// are drawn in the largest square centred on the monitor, then in the
// window's 600 again; Escape quits from full screen as from the window.
TEST_F(FrameLoop, TheFullscreenKeySwitchesTheSquareTheFramesAreDrawnIn) {
    struct Case {
        int monitorWidth, monitorHeight;
        platform::DrawingSquare fullscreen;
    };
    const Case cases[] = {
        {1920, 1080, {420, 0, 1080}},
        {1080, 1920, {0, 420, 1080}},
        {2560, 1600, {480, 0, 1600}},
        {600, 600, {0, 0, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.monitorWidth) + "x" + std::to_string(c.monitorHeight));
        platform::fake::reset();
        platform::fake::setMonitor(c.monitorWidth, c.monitorHeight);
        platform::fake::queueEvent(Event::FullscreenKey, 1);
        platform::fake::queueEvent(Event::FullscreenKey, 3);
        platform::fake::queueEvent(Event::EscapeKey, 4);

        const platform::OpenResult opened = platform::openWindow("test", 600, 600);
        ASSERT_NE(opened.window, nullptr);
        std::vector<platform::DrawingSquare> squares;
        runFrameLoop(opened.window, {[&](const platform::DrawingSquare& square) { squares.push_back(square); },
                                     [](const platform::DrawingSquare&) {}});
        platform::closeWindow(opened.window);

        EXPECT_EQ(platform::fake::trace(), "-|F-|-|F-|EQ");
        const platform::DrawingSquare window{0, 0, 600};
        const platform::DrawingSquare expected[] = {window, c.fullscreen, c.fullscreen, window};
        ASSERT_EQ(squares.size(), std::size(expected));
        for (std::size_t i = 0; i < squares.size(); ++i) {
            EXPECT_EQ(squares[i].x, expected[i].x) << "frame " << i;
            EXPECT_EQ(squares[i].y, expected[i].y) << "frame " << i;
            EXPECT_EQ(squares[i].size, expected[i].size) << "frame " << i;
        }
    }
}

class Demo : public FrameLoop {};

TEST_F(Demo, WithoutAWindowPrintsOneLineAndFails) {
    platform::fake::failNextOpen();
    testing::internal::CaptureStderr();
    const int exitCode = runDemo();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(platform::fake::trace(), "");
#ifndef _WIN32  // the Windows program, having no console, says it in a message box
    EXPECT_EQ(printed.rfind("whitepine: ", 0), 0u) << printed;
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;
#endif
}

TEST_F(Demo, EscapeExitsWithZeroAndClosesTheWindow) {
    platform::fake::queueEvent(Event::EscapeKey);
    EXPECT_EQ(runDemo(), 0);
    EXPECT_EQ(platform::fake::trace(), "EQ");
    EXPECT_FALSE(platform::fake::windowOpen());
}

}  // namespace
