/*
 * Fakes the window backend with one global script: events ordered by the swap count at which they
 * arrive, display times to hand out, and a trace. takeMessage delivers one due event per call.
 * Escape or Close leaves a pending quit that a later call returns once nothing else is due.
 * swapBuffers advances the count that releases later events, and reset() replaces the whole
 * script.
 */
#include "platform/fake/fake_window.h"

#include "platform/platform.h"

#include <algorithm>
#include <deque>

namespace platform {

struct Window {
    bool quitPosted;
    int size;  // the side of the square asked for
    bool fullscreen;
};

namespace {

struct Arrival {
    fake::Event event;
    unsigned afterSwaps;
};

struct Script {
    std::deque<Arrival> queue;  // ordered by arrival
    std::deque<double> displayTimes;
    std::string trace;
    unsigned swaps = 0;
    bool failOpen = false;
    bool open = false;
    int monitorWidth = 1920;
    int monitorHeight = 1080;
};

Script script;

char letter(fake::Event event) {
    switch (event) {
        case fake::Event::EscapeKey:
            return 'E';
        case fake::Event::Close:
            return 'C';
        case fake::Event::OtherKey:
            return 'K';
        case fake::Event::MouseMove:
            return 'M';
        case fake::Event::FullscreenKey:
            return 'F';
    }
    return '?';
}

}  // namespace

namespace fake {

void reset() { script = Script{}; }

void queueEvent(Event event, unsigned afterSwaps) {
    auto later = std::find_if(script.queue.begin(), script.queue.end(),
                              [&](const Arrival& queued) { return queued.afterSwaps > afterSwaps; });
    script.queue.insert(later, Arrival{event, afterSwaps});
}

void setDisplayTimes(std::vector<double> milliseconds) {
    script.displayTimes.assign(milliseconds.begin(), milliseconds.end());
}

void setMonitor(int width, int height) {
    script.monitorWidth = width;
    script.monitorHeight = height;
}

void failNextOpen() { script.failOpen = true; }

const std::string& trace() { return script.trace; }

bool windowOpen() { return script.open; }

}  // namespace fake

OpenResult openWindow(const char*, int width, int height) {
    if (script.failOpen) {
        script.failOpen = false;
        // One-shot: the flag is cleared, so the following open succeeds.
        return {nullptr, 1, "cannot open a display: the fake has none"};
    }
    script.open = true;
    // The window keeps the smaller side, so 800 × 600 gives a square of 600.
    return {new Window{false, std::min(width, height), false}, 0, nullptr};
}

Message takeMessage(Window* window) {
    // Only the front needs checking, because the queue is ordered by arrival.
    if (!script.queue.empty() && script.queue.front().afterSwaps <= script.swaps) {
        const fake::Event event = script.queue.front().event;
        script.queue.pop_front();
        script.trace += letter(event);
        if (event == fake::Event::EscapeKey || event == fake::Event::Close) window->quitPosted = true;
        if (event == fake::Event::FullscreenKey) window->fullscreen = !window->fullscreen;
        // The event itself comes back as Other; its quit follows on a later call.
        return {MessageKind::Other, 0};
    }
    if (window->quitPosted) {
        window->quitPosted = false;
        script.trace += 'Q';
        return {MessageKind::Quit, 0};
    }
    script.trace += '-';
    return {MessageKind::None, 0};
}

void setWindowIcon(Window*, const std::uint8_t*, int, int) {}

DrawingSquare drawingSquare(Window* window) {
    // Full screen uses the monitor's centred square, e.g. side 1080 on a 1920 × 1080 monitor.
    if (!window->fullscreen) return {0, 0, window->size};
    return centredSquare(script.monitorWidth, script.monitorHeight,
                         std::min(script.monitorWidth, script.monitorHeight));
}

void swapBuffers(Window*) {
    ++script.swaps;
    script.trace += '|';
}

double waitForDisplayFrame(Window*) {
    // -1 once the scripted times are used up, or when none were set.
    if (script.displayTimes.empty()) return -1;
    const double now = script.displayTimes.front();
    script.displayTimes.pop_front();
    return now;
}

void closeWindow(Window* window) {
    script.open = false;
    delete window;
}

}  // namespace platform
