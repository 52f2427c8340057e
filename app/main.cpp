#include "app/demo.h"
#include "platform/platform.h"

// Whichever backend owns the process entry runs the demo through this hook.
int appMain() { return runDemo(); }
