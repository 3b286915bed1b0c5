// Running a command-line tool with an argument list and reading what it prints: no shell, standard input
// from /dev/null, no descriptor of the host inherited, the output drained (up to a cap) before the wait,
// only this child waited for, and a timeout after which the child (and its process group) is ended.
// Internal.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace zivo::utils::os {

struct ProcessOptions {
    bool captureOutput = false;                     // standard output into the result; otherwise to /dev/null
    bool captureErrors = false;                     // standard error into the result as well; otherwise to /dev/null
    std::size_t maxOutputBytes = 16 * 1024 * 1024;  // beyond it the rest is read and dropped
    std::chrono::milliseconds timeout{120000};
};

struct ProcessResult {
    bool started = false;
    bool exited = false;  // ended by itself, neither by a signal nor by the timeout
    int exitStatus = -1;
    bool timedOut = false;
    bool outputCut = false;
    std::string output;

    bool succeeded() const noexcept { return exited && exitStatus == 0 && !outputCut; }
};

// Runs program (an absolute path) with the arguments (argv[0] is the program itself).
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) noexcept;

}  // namespace zivo::utils::os
