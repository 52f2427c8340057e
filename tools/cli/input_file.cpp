/*
 * Opens the path for reading and closes it at once; only the failure's errno text is kept.
 */
#include "tools/cli/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

std::string unreadable_reason(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return std::strerror(errno);
    std::fclose(file);
    return {};
}

}  // namespace cli
