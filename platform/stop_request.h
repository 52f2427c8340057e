// Ctrl-C and a polite kill (SIGTERM) for the tools: the first asks the work in hand to stop, so
// that what it writes can still be finished; a second one ends the process at once, as the
// signal does by default.
#pragma once

namespace platform {

// Installs the one handler; called again, it changes nothing.
void catchStopRequests();

// True once a stop has been asked for.
bool stopRequested();

// The file a second request removes before the process ends (one that could not be finished
// any more); null for none. The path is copied.
void removeOnAbort(const char* path);

}  // namespace platform
