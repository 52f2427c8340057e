// Files the tools read, checked before any work starts.
#pragma once

#include <string>

namespace cli {

// Empty when the file opens for reading; else the system's reason, e.g. "No such file or directory".
std::string unreadable_reason(const char* path);

}  // namespace cli
