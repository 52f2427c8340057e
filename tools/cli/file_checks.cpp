/*
 * Checks input paths and writes output files as a whole: a file is written under a temporary name
 * and renamed into place only once every byte is out, and standard output is flushed and checked
 * at exit so a failed write ends the tool with EXIT_FAILED.
 */
#include "tools/cli/file_checks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/cli/cli.h"

namespace cli {

// A path whose status cannot be read is UNKNOWN; a regular file is EMPTY only when its size reads
// as 0, and FILE when the size cannot be read.
InputKind input_kind(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) return InputKind::UNKNOWN;
    switch (status.type()) {
        case fs::file_type::regular:
            return fs::file_size(path, error) == 0 && !error ? InputKind::EMPTY : InputKind::FILE;
        case fs::file_type::directory:
            return InputKind::DIRECTORY;
        case fs::file_type::not_found:
        case fs::file_type::unknown:
        case fs::file_type::none:
            return InputKind::UNKNOWN;
        default:
            return InputKind::OTHER;
    }
}

const char* input_kind_problem(InputKind kind) {
    switch (kind) {
        case InputKind::EMPTY:
            return "is empty";
        case InputKind::DIRECTORY:
            return "is a directory";
        case InputKind::OTHER:
            return "not a regular file";
        default:
            return nullptr;
    }
}

// The strerror text for why the file cannot be opened for reading, or an empty string when it
// opens.
std::string unreadable_reason(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return std::strerror(errno);
    std::fclose(file);
    return {};
}

bool write_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason) {
    const std::string temporary = path + ".partial";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    // errno is cleared so that only an error from this write is read below; a close error counts
    // only when the write itself succeeded.
    errno = 0;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    std::error_code renameError;
    if (written) std::filesystem::rename(temporary, path, renameError);
    if (written && !renameError) return true;
    // EIO stands in when the failed write left errno unset; any failure removes the temporary
    // file.
    reason = !written ? std::strerror(error != 0 ? error : EIO) : renameError.message();
    std::remove(temporary.c_str());
    return false;
}

namespace {

const char* stdoutTool = "";

// Runs at exit: a flush failure or an earlier stream error is reported and ends the process with
// _Exit, which runs no further exit handlers.
void check_stdout() {
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !failedBefore) return;
    const int reason = errno;
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", stdoutTool,
                 reason != 0 ? std::strerror(reason) : "an earlier write failed");
    std::_Exit(EXIT_FAILED);
}

}  // namespace

// The tool's name is kept for the message; each call registers the check once more.
void check_stdout_at_exit(const char* tool) {
    stdoutTool = tool;
    std::atexit(check_stdout);
}

}  // namespace cli
