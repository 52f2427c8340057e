/*
 * Runs a command line through the shell with stderr merged into stdout, and collects all output
 * until end of stream. The exit code is -1 when the program did not exit normally.
 */
#include "tests/capture/program_run.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

ProgramRun runProgram(const std::string& commandLine) {
    std::FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return {-1, "popen failed"};
    std::string output;
    std::array<char, 4096> buffer;
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}
