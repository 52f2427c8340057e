// Honest file handling the tools share: what an input path names before it is
// decoded, and standard output checked at exit, so that a full disk is a failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

enum class InputKind : std::uint8_t {
    FILE,       // a regular file with bytes in it
    EMPTY,      // a regular file of 0 bytes
    DIRECTORY,  // a folder
    OTHER,      // a FIFO, a device, a socket: reading it may block or never end
    UNKNOWN,    // the system cannot tell (missing, no permission): the open says why
};

InputKind input_kind(const std::string& path);

// "is empty", "is a directory", "not a regular file"; null for FILE and UNKNOWN.
const char* input_kind_problem(InputKind kind);

// Empty when the file opens for reading; else the system's reason, e.g. "No such file or directory".
std::string unreadable_reason(const char* path);

// Writes `bytes` to `path` whole or not at all: into a temporary name in the
// same folder, renamed over `path` once complete, so that a full disk leaves
// an earlier file as it was. False with the system's reason in `reason`.
bool write_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason);

// From now on, the program's exit (a return from main or std::exit) first
// flushes standard output; when that or any earlier write to it failed, it
// says "TOOL: cannot write standard output: REASON" and exits 1 instead.
void check_stdout_at_exit(const char* tool);

}  // namespace cli
