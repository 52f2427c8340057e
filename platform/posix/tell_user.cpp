// Lines for the user go to standard error.
#include <cstdio>

#include "platform/platform.h"

namespace platform {

void tellUser(const char* line) { std::fprintf(stderr, "%s\n", line); }

}  // namespace platform
