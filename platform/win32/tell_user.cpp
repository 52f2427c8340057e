// The Windows demo is a GUI program without a console: what the user must
// know is said in a message box, which waits for OK before the program goes on.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

void tellUser(const char* line) { MessageBoxA(nullptr, line, "Whitepine Dells", MB_OK | MB_ICONWARNING); }

}  // namespace platform
