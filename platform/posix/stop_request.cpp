#include "platform/stop_request.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace platform {

namespace {

volatile std::sig_atomic_t requests = 0;
// Read by the handler, so a plain buffer rather than a string.
char abandonedPath[4096];

void onStopSignal(int signalNumber) {
    requests = requests + 1;
    if (requests < 2) return;
    if (abandonedPath[0] != '\0') unlink(abandonedPath);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigaction(signalNumber, &standard, nullptr);
    raise(signalNumber);
}

}  // namespace

void catchStopRequests() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    // Writes to a pipe go on after the signal rather than failing half-done.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested() { return requests != 0; }

void removeOnAbort(const char* path) {
    std::snprintf(abandonedPath, sizeof abandonedPath, "%s", path != nullptr ? path : "");
}

}  // namespace platform
