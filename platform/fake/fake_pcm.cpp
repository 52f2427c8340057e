// A sound device whose play position a test moves by hand.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/fake/fake_pcm.h"
#include "platform/platform.h"

namespace platform {

// Empty: all state lives in the single `device`, and a non-null handle only means the open
// succeeded.
struct PcmOutput {};

namespace {

struct FakeDevice {
    std::mutex lock;
    std::condition_variable positionRead;
    std::condition_variable started;
    PcmOutput output;
    bool open = false;
    bool refuse = false;
    bool lost = false;  // the device is gone until pcmDeviceBack
    unsigned openCount = 0;
    const std::int16_t* buffer = nullptr;
    std::uint32_t position = 0;
    unsigned readsOfPosition = 0;  // reads since the position last moved
};

FakeDevice device;

}  // namespace

PcmOutput* pcmOpen() {
    std::lock_guard guard(device.lock);
    ++device.openCount;
    // The attempt is counted before the checks, so failed opens show in pcmOpenCount. A second
    // open while one is open also fails.
    if (device.refuse || device.lost || device.open) return nullptr;
    device.open = true;
    device.buffer = nullptr;
    device.position = 0;
    return &device.output;
}

// Records the buffer and wakes pcmWaitUntilStarted; the size is ignored and a start always
// succeeds.
bool pcmStart(PcmOutput*, const void* buffer, std::uint32_t) {
    std::lock_guard guard(device.lock);
    device.buffer = static_cast<const std::int16_t*>(buffer);
    device.started.notify_all();
    return true;
}

std::uint32_t pcmPosition(PcmOutput*) {
    std::lock_guard guard(device.lock);
    // Every read is counted and signalled so that pcmPlayTo can tell when the player has seen a
    // new position.
    ++device.readsOfPosition;
    device.positionRead.notify_all();
    return device.position;
}

bool pcmLost(PcmOutput*) {
    std::lock_guard guard(device.lock);
    return device.lost;
}

void pcmClose(PcmOutput*) {
    std::lock_guard guard(device.lock);
    device.open = false;
    device.buffer = nullptr;
    // Wakes a pcmPlayTo whose player closes the device instead of reading.
    device.positionRead.notify_all();
}

namespace fake {

void pcmReset() {
    std::lock_guard guard(device.lock);
    device.open = false;
    device.refuse = false;
    device.lost = false;
    device.openCount = 0;
    device.buffer = nullptr;
    device.position = 0;
}

void pcmRefuseOpen(bool refuse) {
    std::lock_guard guard(device.lock);
    device.refuse = refuse;
}

bool pcmIsOpen() {
    std::lock_guard guard(device.lock);
    return device.open;
}

unsigned pcmOpenCount() {
    std::lock_guard guard(device.lock);
    return device.openCount;
}

const std::int16_t* pcmBuffer() {
    std::lock_guard guard(device.lock);
    return device.buffer;
}

bool pcmPlayTo(std::uint32_t bytes) {
    std::unique_lock guard(device.lock);
    device.position = bytes;
    device.readsOfPosition = 0;
    // Reads made before the move do not count, since the counter is reset first. A close ends the
    // wait early and makes the result false, as does a timeout.
    return device.positionRead.wait_for(guard, std::chrono::seconds(5), [] {
        return device.readsOfPosition >= 2 || !device.open;
    }) && device.open;
}

void pcmLoseDevice() {
    std::lock_guard guard(device.lock);
    device.lost = true;
}

void pcmDeviceBack() {
    std::lock_guard guard(device.lock);
    device.lost = false;
}

bool pcmWaitUntilStarted() {
    std::unique_lock guard(device.lock);
    // A close clears the buffer, so a device opened again but not yet started does not count.
    return device.started.wait_for(guard, std::chrono::seconds(5), [] { return device.open && device.buffer; });
}

}  // namespace fake

}  // namespace platform
