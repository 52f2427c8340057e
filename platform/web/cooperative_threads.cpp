// Threads without shared memory: each thread is a fiber on the page's one
// JS thread, and the sleeps are where they take turns. A thread runs until
// it sleeps or ends; the main program's sleep runs every thread whose sleep
// is over and yields to the browser until the next wake-up. A thread's
// sleeps follow its own schedule: one that was kept waiting while the main
// program drew takes the turns it missed one after another, so a thread
// that polls every 5 ms still polls 200 times a second when frames are slow.
#include <emscripten.h>
#include <emscripten/fiber.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "platform/platform.h"
#include "platform/web/cooperative_threads.h"

namespace platform {

struct Thread {
    emscripten_fiber_t fiber;
    void (*entry)(void*);
    void* argument;
    double wakeAt;  // ms on the page's clock; due once it has passed
    bool ended;
    std::unique_ptr<char[]> stack;
    std::unique_ptr<char[]> unwindStack;
};

namespace {

constexpr std::size_t STACK_BYTES = 256 * 1024;
constexpr std::size_t UNWIND_BYTES = 64 * 1024;  // the saved call chain of a sleeping fiber
constexpr double MAX_MISSED_MS = 100;            // turns missed longer ago are dropped

emscripten_fiber_t mainFiber;
char mainUnwindStack[UNWIND_BYTES];
bool mainFiberReady = false;
Thread* running = nullptr;  // null while the main program runs
std::vector<Thread*> threads;

void runThread(void* self) {
    auto* thread = static_cast<Thread*>(self);
    thread->entry(thread->argument);
    thread->ended = true;
    running = nullptr;
    // A fiber must not return; this one is never resumed.
    emscripten_fiber_swap(&thread->fiber, &mainFiber);
}

// Gives threads their turns until none is due.
void runDueThreads() {
    for (bool ran = true; ran;) {
        ran = false;
        const std::vector<Thread*> all = threads;
        for (Thread* thread : all) {
            if (thread->ended || thread->wakeAt > emscripten_get_now()) continue;
            running = thread;
            emscripten_fiber_swap(&mainFiber, &thread->fiber);
            running = nullptr;
            ran = true;
        }
    }
}

// The next thread's wake-up, or `deadline` when it comes first.
double nextWakeUp(double deadline) {
    for (const Thread* thread : threads) {
        if (!thread->ended) deadline = std::min(deadline, thread->wakeAt);
    }
    return deadline;
}

// Yields to the browser until `deadline` or the next thread's wake-up.
void yieldUntil(double deadline) {
    const double wait = std::max(0.0, std::ceil(nextWakeUp(deadline) - emscripten_get_now()));
    emscripten_sleep(static_cast<unsigned>(wait));
}

// clang-format off
EM_JS(void, page_request_animation_frame, (), { whitepinePage.requestAnimationFrame(); });
EM_JS(double, page_animation_frame_time, (), { return whitepinePage.animationFrameTime; });
// Yields until the animation frame comes, or at most `milliseconds` when not negative.
EM_ASYNC_JS(void, page_wait_for_animation_frame, (double milliseconds), {
    await whitepinePage.waitForAnimationFrame(milliseconds);
});
// clang-format on

}  // namespace

Thread* threadStart(void (*entry)(void*), void* argument) {
    if (!mainFiberReady) {
        emscripten_fiber_init_from_current_context(&mainFiber, mainUnwindStack, sizeof mainUnwindStack);
        mainFiberReady = true;
    }
    auto* thread = new (std::nothrow) Thread{{}, entry, argument, emscripten_get_now(), false, nullptr, nullptr};
    if (thread == nullptr) return nullptr;
    thread->stack.reset(new (std::nothrow) char[STACK_BYTES]);
    thread->unwindStack.reset(new (std::nothrow) char[UNWIND_BYTES]);
    if (!thread->stack || !thread->unwindStack) {
        delete thread;
        return nullptr;
    }
    emscripten_fiber_init(&thread->fiber, runThread, thread, thread->stack.get(), STACK_BYTES,
                          thread->unwindStack.get(), UNWIND_BYTES);
    threads.push_back(thread);
    return thread;
}

void threadJoin(Thread* thread) {
    while (!thread->ended) {
        runDueThreads();
        if (!thread->ended) yieldUntil(thread->wakeAt);
    }
    threads.erase(std::find(threads.begin(), threads.end(), thread));
    delete thread;
}

void sleepMs(unsigned milliseconds) {
    const double now = emscripten_get_now();
    if (running != nullptr) {
        Thread* self = running;
        self->wakeAt = std::max(self->wakeAt, now - MAX_MISSED_MS) + milliseconds;
        emscripten_fiber_swap(&self->fiber, &mainFiber);
        return;
    }
    const double deadline = now + milliseconds;
    for (;;) {
        runDueThreads();
        if (emscripten_get_now() >= deadline) return;
        yieldUntil(deadline);
    }
}

namespace web {

double waitForAnimationFrame() {
    page_request_animation_frame();
    for (;;) {
        runDueThreads();
        const double frameTime = page_animation_frame_time();
        if (frameTime >= 0) return frameTime;
        const double wakeUp = nextWakeUp(INFINITY);
        page_wait_for_animation_frame(std::isinf(wakeUp) ? -1.0 : std::max(0.0, wakeUp - emscripten_get_now()));
    }
}

}  // namespace web

}  // namespace platform
