#include "app/command_line.h"
#include "app/demo.h"
#include "platform/platform.h"

#include <cstdio>

// Whichever backend owns the process entry runs the demo through this hook.
int appMain(int argc, char** argv) {
    if (const auto answered = answerCommandLine(argc, argv, stdout)) return *answered;
    return runDemo();
}
