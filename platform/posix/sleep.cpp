#include "platform/platform.h"

#include <cerrno>
#include <ctime>

namespace platform {

void sleepMs(unsigned milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal may cut the sleep short; sleep on for what is left.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {}
}

}  // namespace platform
