// The Win32 window backend on a real desktop (Wine on a virtual X server):
// the class and window it makes, its window procedure, and the frame loop
// over its message queue, driven by posted messages. One window serves the
// whole program, as a class can be registered only once per process.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/frame_loop.h"
#include "platform/platform.h"
#include "platform/win32/startup.h"

// What WinMain would have stored; this program's entry is GoogleTest's main.
platform::win32::Startup platform::win32::startup{GetModuleHandleA(nullptr), SW_SHOWNORMAL};

namespace {

constexpr const char* TITLE = "[Glimmerax] Whitepine Dells";

// In the loop traces each message our recorder sees is a letter, '|' a frame.
std::string trace;
constexpr WPARAM POSTED_MOVE = 0x8000;  // a key-state bit no mouse message carries
WNDPROC backendProcedure = nullptr;

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            trace += wParam == VK_ESCAPE ? 'E' : 'K';
            break;
        case WM_MOUSEMOVE:
            if (wParam == POSTED_MOVE) trace += 'M';  // not the pointer of the X server
            break;
        case WM_CLOSE:
            trace += 'C';
            break;
        default:
            break;
    }
    return CallWindowProcA(backendProcedure, window, message, wParam, lParam);
}

// Whether a quit message is waiting; takes it, with its code.
bool takeQuit(WPARAM& code) {
    MSG message;
    if (!PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
    code = message.wParam;
    return true;
}

class Win32Window : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        opened = platform::openWindow(TITLE, 600, 600);
        handle = FindWindowA(TITLE, TITLE);
    }
    static void TearDownTestSuite() {
        if (opened.window != nullptr) platform::closeWindow(opened.window);
    }
    void SetUp() override {
        ASSERT_NE(opened.window, nullptr);
        ASSERT_NE(handle, nullptr);
        // Earlier messages are handled as the backend would (a paint taken
        // without its handling would come back for ever).
        MSG earlier;
        while (PeekMessageA(&earlier, nullptr, 0, 0, PM_REMOVE)) {
            if (earlier.message != WM_QUIT) DispatchMessageA(&earlier);
        }
        trace.clear();
    }

    static platform::OpenResult opened;
    static HWND handle;
};

platform::OpenResult Win32Window::opened{};
HWND Win32Window::handle = nullptr;

TEST_F(Win32Window, ClassRecordAsTheEntryFillsIt) {
    WNDCLASSEXA record{};
    record.cbSize = sizeof record;
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), TITLE, &record));
    EXPECT_EQ(record.style, UINT{CS_OWNDC});
    EXPECT_EQ(record.cbClsExtra, 0);
    EXPECT_EQ(record.cbWndExtra, 0);
    EXPECT_EQ(record.hbrBackground, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(record.hCursor, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(record.hIcon, LoadIconA(nullptr, IDI_APPLICATION));
    EXPECT_EQ(record.lpszMenuName, nullptr);
}

TEST_F(Win32Window, OverlappedWindowOfOuterSize600WithTheTitle) {
    char title[64] = {};
    GetWindowTextA(handle, title, sizeof title);
    EXPECT_STREQ(title, TITLE);
    // Style 0: the system adds the caption and sibling clipping to an
    // overlapped window; no system menu, no boxes, no sizing border.
    const auto style = static_cast<DWORD>(GetWindowLongA(handle, GWL_STYLE));
    EXPECT_EQ(style & ~DWORD{WS_CAPTION | WS_CLIPSIBLINGS | WS_VISIBLE}, DWORD{0});
    EXPECT_TRUE(style & WS_VISIBLE);
    const auto extended = static_cast<DWORD>(GetWindowLongA(handle, GWL_EXSTYLE));
    EXPECT_EQ(extended & ~DWORD{WS_EX_WINDOWEDGE}, DWORD{0});
    RECT outer{}, client{};
    GetWindowRect(handle, &outer);
    GetClientRect(handle, &client);
    EXPECT_EQ(outer.right - outer.left, 600);
    EXPECT_EQ(outer.bottom - outer.top, 600);
    // The frame and caption take their share: the client area is smaller.
    EXPECT_LT(client.bottom, 600);
    EXPECT_LE(client.right, 600);
}

TEST_F(Win32Window, ASecondRegistrationFailsAndExitsWithZeroSilently) {
    const platform::OpenResult second = platform::openWindow(TITLE, 600, 600);
    EXPECT_EQ(second.window, nullptr);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.error, nullptr);
}

TEST_F(Win32Window, WindowProcedureTable) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool quits;
    };
    const Case cases[] = {
        {"Escape", WM_KEYDOWN, VK_ESCAPE, true}, {"another key", WM_KEYDOWN, 'A', false},
        {"F10", WM_KEYDOWN, VK_F10, false},      {"the space bar", WM_KEYDOWN, VK_SPACE, false},
        {"closing", WM_CLOSE, 0, true},          {"destroying", WM_DESTROY, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SendMessageA(handle, c.message, c.wParam, 0), 0);
        WPARAM code = 99;
        EXPECT_EQ(takeQuit(code), c.quits);
        if (c.quits) {
            EXPECT_EQ(code, WPARAM{0});
        }
        // Neither closing nor a key destroys the window: that is left to the
        // end of the program.
        EXPECT_TRUE(IsWindow(handle));
    }
    // Every other message has the default processing: the window's text.
    char title[64] = {};
    EXPECT_EQ(SendMessageA(handle, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title)),
              static_cast<LRESULT>(std::string(TITLE).size()));
    EXPECT_STREQ(title, TITLE);
}

bool cursorShown() {
    CURSORINFO cursor{};
    cursor.cbSize = sizeof cursor;
    return GetCursorInfo(&cursor) && (cursor.flags & CURSOR_SHOWING) != 0;
}

// F11 and Alt+Enter, pressed, switch to a borderless window over the monitor
// without the cursor, the frame in the largest centred square; pressed again,
// back to the window as it was. Held down (repeating) or without Alt, nothing.
TEST_F(Win32Window, FullscreenKeysSwitchToTheMonitorAndBack) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM key;
        LPARAM flags;
        bool switches;
    };
    constexpr LPARAM ALT = LPARAM{1} << 29, REPEAT = LPARAM{1} << 30;
    const Case cases[] = {
        {"F11", WM_KEYDOWN, VK_F11, 0, true},
        {"Alt+Enter", WM_SYSKEYDOWN, VK_RETURN, ALT, true},
        {"F11 held down", WM_KEYDOWN, VK_F11, REPEAT, false},
        {"Alt+Enter held down", WM_SYSKEYDOWN, VK_RETURN, ALT | REPEAT, false},
        {"Enter", WM_KEYDOWN, VK_RETURN, 0, false},
    };
    RECT windowed{};
    GetWindowRect(handle, &windowed);
    const LONG windowedStyle = GetWindowLongA(handle, GWL_STYLE);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &monitor);
    const int monitorWidth = monitor.rcMonitor.right - monitor.rcMonitor.left;
    const int monitorHeight = monitor.rcMonitor.bottom - monitor.rcMonitor.top;
    const int side = std::min(monitorWidth, monitorHeight);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SendMessageA(handle, c.message, c.key, c.flags), 0);
        RECT now{};
        GetWindowRect(handle, &now);
        const platform::DrawingSquare square = platform::drawingSquare(opened.window);
        if (c.switches) {
            EXPECT_TRUE(EqualRect(&now, &monitor.rcMonitor));
            const auto style = static_cast<DWORD>(GetWindowLongA(handle, GWL_STYLE));
            EXPECT_EQ(style & (WS_POPUP | WS_CAPTION), DWORD{WS_POPUP});
            EXPECT_FALSE(cursorShown());
            EXPECT_EQ(square.x, (monitorWidth - side) / 2);
            EXPECT_EQ(square.y, (monitorHeight - side) / 2);
            EXPECT_EQ(square.size, side);
            EXPECT_EQ(SendMessageA(handle, c.message, c.key, c.flags), 0);
            GetWindowRect(handle, &now);
        }
        EXPECT_TRUE(EqualRect(&now, &windowed));
        EXPECT_EQ(GetWindowLongA(handle, GWL_STYLE), windowedStyle);
        EXPECT_TRUE(cursorShown());
        const platform::DrawingSquare back = platform::drawingSquare(opened.window);
        EXPECT_EQ(back.x, 0);
        EXPECT_EQ(back.y, 0);
        EXPECT_EQ(back.size, 600);
        WPARAM code = 99;
        EXPECT_FALSE(takeQuit(code));
    }
}

// The frame loop over the real queue: messages posted by a frame are taken
// one per iteration, the next frame comes only once the queue is empty, and
// none after the quit.
TEST_F(Win32Window, FrameLoopTakesPostedMessagesAndEndsOnTheQuit) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        const char* expectedTrace;
        int expectedCode;
    };
    const Case cases[] = {
        {"Escape", WM_KEYDOWN, VK_ESCAPE, "|MKM|E", 0},
        {"closing", WM_CLOSE, 0, "|MKM|C", 0},
        {"another quit code", WM_QUIT, 7, "|MKM|", 7},
    };
    backendProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingProcedure)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trace.clear();
        int frames = 0;
        const auto draw = [&](const platform::DrawingSquare&) {
            ++frames;
            trace += '|';
            if (frames == 1) {
                PostMessageA(handle, WM_MOUSEMOVE, POSTED_MOVE, 0);
                PostMessageA(handle, WM_KEYDOWN, 'K', 0);
                PostMessageA(handle, WM_MOUSEMOVE, POSTED_MOVE, MAKELPARAM(5, 5));
            } else if (frames == 2) {
                if (c.message == WM_QUIT) {
                    PostQuitMessage(static_cast<int>(c.wParam));
                } else {
                    PostMessageA(handle, c.message, c.wParam, 0);
                }
            }
        };
        const int code = runFrameLoop(opened.window, {draw, {}});
        EXPECT_EQ(code, c.expectedCode);
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(trace, c.expectedTrace);
    }
    SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(backendProcedure));
}

}  // namespace
