// Key-at-a-time input from the terminal, for the interactive tools.
#pragma once

namespace platform {

struct Key {
    enum Kind {
        None,       // nothing was pressed in time
        Character,  // `character` holds it
        Left,       // arrow keys
        Right,
        Interrupt,  // Ctrl-C, or the terminal went away
    } kind;
    char character;
};

// Reads standard input key by key without echo until endKeyInput, and catches
// Ctrl-C (platform/stop_request.h). False when standard input is not a
// terminal: then no keys are read at all, and waitForKey only waits.
bool beginKeyInput();
void endKeyInput();

// Waits up to `milliseconds` for a key.
Key waitForKey(unsigned milliseconds);

// True when standard output, or standard error, is a terminal.
bool outputIsTerminal();
bool errorOutputIsTerminal();

}  // namespace platform
