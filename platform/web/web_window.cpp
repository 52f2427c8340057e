// The window is the page's canvas: a square as large as the viewport allows,
// backed by at most the window's size in device pixels (the page sets both,
// and changes them when the viewport changes), with a WebGL 1 context drawn
// through the GL subset. The browser's animation frames set the pace. Keys
// and the page's closing arrive in a queue the page fills; one is taken per
// call, and Escape or closing posts the quit message behind whatever is
// queued, as the desktop backends do. A lost WebGL context is rebuilt when
// the browser restores it; the demo steps on meanwhile.
#include <GL/gl.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "platform/web/gl_subset.h"
#include "platform/web/waiting.h"

namespace platform {

struct Window {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context;
    int size;  // in the demo's pixels, which the GL subset's viewport scales
};

namespace {

constexpr unsigned HOLD_POLL_MS = 100;

// Event codes shared with page.js.
enum PageEvent { EVENT_NONE = 0, EVENT_QUIT = 1, EVENT_ESCAPE = 2, EVENT_CLOSE = 3, EVENT_OTHER = 4 };

// clang-format off
EM_JS(void, page_open_canvas, (const char* title, int width, int height), {
    whitepinePage.openCanvas(UTF8ToString(title), width, height);
});
EM_JS(int, page_take_event, (), { return whitepinePage.takeEvent(); });
EM_JS(void, page_post_quit, (), { whitepinePage.postQuit(); });
EM_JS(void, page_frame_presented, (double steps), { whitepinePage.framePresented(steps); });
EM_JS(int, page_steps_every_frame, (), { return whitepinePage.stepsEveryFrame(); });
EM_JS(int, page_take_canvas_change, (), { return whitepinePage.takeCanvasChange(); });
EM_JS(int, page_take_context_restored, (), { return whitepinePage.takeContextRestored(); });
EM_JS(void, page_context_unusable, (), { whitepinePage.contextUnusable(); });
EM_JS(int, page_wants_pixels, (), { return whitepinePage.wantsPixels(); });
EM_JS(void, page_keep_pixels, (const unsigned char* pixels, int width, int height), {
    whitepinePage.keepPixels(HEAPU8.slice(pixels, pixels + width * height * 4), width, height);
});
EM_JS(void, page_close_canvas, (), { whitepinePage.closeCanvas(); });
EM_JS(int, page_holds, (), { return whitepinePage.holds(); });
// clang-format on

void keepPixelsForTests(Window* window) {
    int width = 0;
    int height = 0;
    emscripten_webgl_get_drawing_buffer_size(window->context, &width, &height);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    page_keep_pixels(pixels.data(), width, height);
}

float pixelScale(const Window* window) {
    int pixelWidth = 0;
    int pixelHeight = 0;
    emscripten_webgl_get_drawing_buffer_size(window->context, &pixelWidth, &pixelHeight);
    return static_cast<float>(pixelWidth) / static_cast<float>(window->size);
}

}  // namespace

OpenResult openWindow(const char* title, int width, int height) {
    page_open_canvas(title, width, height);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // What the desktop asks for: opaque colour, no multisampling.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    int pixelWidth = 0;
    int pixelHeight = 0;
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS ||
        emscripten_webgl_get_drawing_buffer_size(context, &pixelWidth, &pixelHeight) != EMSCRIPTEN_RESULT_SUCCESS ||
        !web::glSubsetInit(static_cast<float>(pixelWidth) / static_cast<float>(width))) {
        if (context > 0) emscripten_webgl_destroy_context(context);
        page_close_canvas();
        return {nullptr, 1, "this browser cannot draw the demo: WebGL is not available"};
    }
    return {new Window{context, std::min(width, height)}, 0, nullptr};
}

Message takeMessage(Window*) {
    switch (page_take_event()) {
        case EVENT_NONE:
            return {MessageKind::None, 0};
        case EVENT_QUIT:
            return {MessageKind::Quit, 0};
        case EVENT_ESCAPE:
        case EVENT_CLOSE:
            page_post_quit();
            return {MessageKind::Other, 0};
        default:
            return {MessageKind::Other, 0};
    }
}

// With the page's ?capture=, every frame takes one step, so that the frames
// asked for are drawn.
double waitForDisplayFrame(Window* window) {
    const double now = web::waitForAnimationFrame();
    if (page_take_context_restored() != 0 && !web::glSubsetRestore()) page_context_unusable();
    if (page_take_canvas_change() != 0) web::glSubsetSetPixelScale(pixelScale(window));
    return page_steps_every_frame() != 0 ? -1 : now;
}

DrawingSquare drawingSquare(Window* window) { return {0, 0, window->size}; }

void setWindowIcon(Window*, const std::uint8_t*, int, int) {}  // the page has its own

// The browser presents the canvas when the loop yields to it, while it
// waits for the next animation frame.
void swapBuffers(Window* window) {
    web::glSubsetFlush();
    if (page_wants_pixels() != 0) keepPixelsForTests(window);
    page_frame_presented(static_cast<double>(web::glSubsetClears()));
    // Only with the page's ?stop=N, for screenshots: the picture stays.
    while (page_holds() != 0) sleepMs(HOLD_POLL_MS);
}

void closeWindow(Window* window) {
    web::glSubsetRelease();
    emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(window->context);
    delete window;
    page_close_canvas();
}

}  // namespace platform
