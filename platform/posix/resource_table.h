// How programs built for POSIX systems carry their resources: each embedded
// resource registers its bytes under its id before main runs (see
// platform/resources.cmake); findResource looks them up.
#pragma once

#include <cstdint>

namespace platform {

// Return false when the table is full or the id or name is taken. A name is
// kept as a pointer: it must outlive the program's use of the table.
bool registerResource(int id, const void* data, std::uint32_t size);
bool registerResource(const char* name, const void* data, std::uint32_t size);

}  // namespace platform
