// The window, its OpenGL context and the message queue on Win32.
//
// The program declares itself aware of the display's density (its manifest,
// dpi_aware.manifest), so Windows does not stretch its pictures: the window
// is opened at its size in logical pixels, 96 to the inch, times the
// system's density, and drawn at that many device pixels.
#include <windows.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform/win32/program_resources.h"
#include "platform/win32/startup.h"

namespace platform {

struct Window {
    HWND handle;
    HDC deviceContext;
    HGLRC renderingContext;
    int squareSize;  // the frame's side in the window as opened, in device pixels
    bool fullscreen;
    // Where the window was, and its style, while it is full screen.
    RECT windowedRect;
    LONG windowedStyle;
};

namespace {

constexpr int LOGICAL_DPI = 96;

// The system's density in dots per inch: 96 at 100 %, 192 at 200 %.
int systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : LOGICAL_DPI;
}

// Full screen is a borderless window over the monitor the window is on.
void switchFullscreen(Window& window) {
    const HWND handle = window.handle;
    if (!window.fullscreen) {
        GetWindowRect(handle, &window.windowedRect);
        window.windowedStyle = GetWindowLongA(handle, GWL_STYLE);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& area = monitor.rcMonitor;
        SetWindowLongA(handle, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
        SetWindowPos(handle, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        ShowCursor(FALSE);
    } else {
        const RECT& area = window.windowedRect;
        SetWindowLongA(handle, GWL_STYLE, window.windowedStyle);
        SetWindowPos(handle, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
        ShowCursor(TRUE);
    }
    window.fullscreen = !window.fullscreen;
}

// Bit 30 of a key message: the key was already down (the keyboard repeats it).
bool repeated(LPARAM lParam) { return (lParam & (LPARAM{1} << 30)) != 0; }
// Bit 29 of a system key message: Alt is held.
bool altHeld(LPARAM lParam) { return (lParam & (LPARAM{1} << 29)) != 0; }

// Escape and closing the window ask to quit; F11 and Alt+Enter switch to
// full screen and back; every other key is swallowed. WM_DESTROY posts no
// quit message: the window is only destroyed on the way out.
LRESULT CALLBACK MainWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrA(handle, GWLP_USERDATA));
    switch (message) {
        case WM_CLOSE:
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) PostQuitMessage(0);
            if (wParam == VK_F11 && !repeated(lParam) && window != nullptr) switchFullscreen(*window);
            return 0;
        case WM_SYSKEYDOWN:
            // Other Alt combinations keep their default processing (Alt+F4 closes).
            if (wParam != VK_RETURN || !altHeld(lParam)) break;
            if (!repeated(lParam) && window != nullptr) switchFullscreen(*window);
            return 0;
        case WM_SYSCHAR:
            // Alt+Enter's character, which the default processing would answer with a beep.
            if (wParam == '\r') return 0;
            break;
        case WM_DESTROY:
            return 0;
        default:
            break;
    }
    return DefWindowProcA(handle, message, wParam, lParam);
}

// 24-bit RGBA colour, 16-bit depth, double buffered; every other field 0.
void CreateGlContext(HWND window, HDC& deviceContext, HGLRC& renderingContext) {
    deviceContext = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd;
    ZeroMemory(&pfd, sizeof pfd);
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 16;
    const int format = ChoosePixelFormat(deviceContext, &pfd);
    SetPixelFormat(deviceContext, format, &pfd);
    renderingContext = wglCreateContext(deviceContext);
    wglMakeCurrent(deviceContext, renderingContext);
}

void ReleaseGlContext(HWND window, HDC deviceContext, HGLRC renderingContext) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(renderingContext);
    ReleaseDC(window, deviceContext);
}

}  // namespace

OpenResult openWindow(const char* title, int width, int height) {
    const HINSTANCE instance = win32::startup.instance;
    WNDCLASSEXA windowClass;
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    // The program's own icon (its resource file), or the system's where a program has none.
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(WHITEPINE_ICON_ID));
    if (icon == nullptr) icon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = title;
    windowClass.hIconSm = icon;
    if (RegisterClassExA(&windowClass) == 0) return {nullptr, 0, nullptr};

    // Style 0 (overlapped: caption and thin border); the size is the outer size.
    const int dpi = systemDpi();
    const int deviceWidth = MulDiv(width, dpi, LOGICAL_DPI);
    const int deviceHeight = MulDiv(height, dpi, LOGICAL_DPI);
    const HWND handle = CreateWindowExA(0, title, title, 0, CW_USEDEFAULT, CW_USEDEFAULT, deviceWidth, deviceHeight,
                                        nullptr, nullptr, instance, nullptr);
    // Without a window nothing could ever post the quit message: the program
    // would run on unseen. It ends at once instead.
    if (handle == nullptr) return {nullptr, 1, nullptr};
    auto* window = new Window{handle, nullptr, nullptr, std::min(deviceWidth, deviceHeight), false, {}, 0};
    SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    ShowWindow(handle, win32::startup.showState);

    CreateGlContext(handle, window->deviceContext, window->renderingContext);
    return {window, 0, nullptr};
}

Message takeMessage(Window*) {
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return {MessageKind::None, 0};
    if (message.message == WM_QUIT) return {MessageKind::Quit, static_cast<int>(message.wParam)};
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return {MessageKind::Other, 0};
}

// In the window the square lies at the lower left of the client area, which
// is smaller than the outer size: the frame's top and right edges are cut off.
DrawingSquare drawingSquare(Window* window) {
    if (!window->fullscreen) return {0, 0, window->squareSize};
    RECT client{};
    GetClientRect(window->handle, &client);
    return centredSquare(client.right, client.bottom, std::min(client.right, client.bottom));
}

void swapBuffers(Window* window) { SwapBuffers(window->deviceContext); }

// The frame loop's sleep paces the frames.
double waitForDisplayFrame(Window*) { return -1; }

void setWindowIcon(Window*, const std::uint8_t*, int, int) {}  // the class's icon is the program's resource

void closeWindow(Window* window) {
    if (window->fullscreen) ShowCursor(TRUE);
    SetWindowLongPtrA(window->handle, GWLP_USERDATA, 0);
    ReleaseGlContext(window->handle, window->deviceContext, window->renderingContext);
    DestroyWindow(window->handle);
    delete window;
}

}  // namespace platform
