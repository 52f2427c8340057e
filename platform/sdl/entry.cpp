// The demo's entry on SDL: nothing to hand over from the start-up code, the
// window backend sets SDL up when it opens the window.
#include "platform/platform.h"

int main(int argc, char** argv) { return appMain(argc, argv); }
