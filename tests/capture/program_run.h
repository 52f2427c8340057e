// Runs a program through the shell and keeps what it printed.
#pragma once

#include <string>

struct ProgramRun {
    int exitCode;        // -1 when it did not exit by itself
    std::string output;  // stdout and stderr together
};

ProgramRun runProgram(const std::string& commandLine);
