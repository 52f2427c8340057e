// Tells a device that stopped playing without saying so: its play position
// has not moved for PCM_STALL_MS. Shared by the backends whose devices can
// go silent that way (a sound server that hangs, a driver that loses its
// hardware); a device starting up may hold its position for about a second.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/platform.h"

namespace platform {

class StallWatch {
  public:
    // Call with every position read; true once it has stood still too long.
    bool stalled(std::uint32_t position) {
        const auto now = std::chrono::steady_clock::now();
        if (!seen_ || position != last_) {
            seen_ = true;
            last_ = position;
            since_ = now;
            return false;
        }
        return now - since_ >= std::chrono::milliseconds(PCM_STALL_MS);
    }

  private:
    bool seen_ = false;
    std::uint32_t last_ = 0;
    std::chrono::steady_clock::time_point since_;
};

}  // namespace platform
