// Test controls for the fake sound device: it plays nothing, its play
// position moves only when a test moves it, and it goes and comes back when
// a test says so.
#pragma once

#include <cstdint>

namespace platform::fake {

// Forgets the device; the next pcmOpen succeeds.
void pcmReset();

// Makes every pcmOpen fail, as on a system without sound.
void pcmRefuseOpen(bool refuse);

bool pcmIsOpen();
// Opens tried since the last pcmReset, also those that failed.
unsigned pcmOpenCount();

// The buffer handed to pcmStart, or null when none plays.
const std::int16_t* pcmBuffer();

// Moves the play position to `bytes` played since the start, then waits
// until the player has read it twice (it reads the position again only once
// its fill has caught up). False when nobody read it within a few seconds.
bool pcmPlayTo(std::uint32_t bytes);

// The device is lost: the open one reports itself lost, and no pcmOpen
// succeeds until pcmDeviceBack. Opens tried meanwhile still count.
void pcmLoseDevice();
// A device is there again: the next pcmOpen succeeds, its position at 0.
void pcmDeviceBack();
// Waits until a device is open and started; false when none was within a few seconds.
bool pcmWaitUntilStarted();

}  // namespace platform::fake
