// The process helper with real programs: output, exit status, what the child inherits, large outputs,
// the output cap and the timeout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "utils/os/ProcessRunnerInternal.h"

namespace {

using zivo::utils::os::ProcessOptions;
using zivo::utils::os::ProcessResult;
using zivo::utils::os::RunProcess;

ProcessResult Shell(const std::string& script, ProcessOptions options = {}) {
    options.captureOutput = true;
    return RunProcess("/bin/sh", {"-c", script}, options);
}

TEST(ProcessRunner, ArgumentsArePassedAsTheyAreWithoutAShell) {
    ProcessOptions options;
    options.captureOutput = true;
    const ProcessResult result = RunProcess("/bin/echo", {"a b", "$HOME", "; ls", "-n"}, options);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output, "a b $HOME ; ls -n\n");
}

TEST(ProcessRunner, ExitStatusAndErrorOutput) {
    ProcessResult result = Shell("echo out; echo err >&2; exit 3");
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.output, "out\n");  // standard error is not part of the output unless asked

    ProcessOptions both;
    both.captureErrors = true;
    result = Shell("echo out; echo err >&2", both);
    EXPECT_EQ(result.output, "out\nerr\n");

    result = Shell("kill -9 $$");
    EXPECT_FALSE(result.exited);
    EXPECT_FALSE(result.succeeded());
}

TEST(ProcessRunner, TheChildGetsNoInputAndNoOtherDescriptors) {
    const int leaked = open("/dev/null", O_RDONLY);  // without O_CLOEXEC on purpose
    ASSERT_GE(leaked, 3);
    const ProcessResult result = Shell(
        "cat; for fd in /proc/self/fd/*; do n=${fd##*/}; [ \"$n\" -gt 2 ] && [ -e \"$fd\" ] && "
        "[ \"$(readlink $fd)\" != /proc/$$/fd ] && echo \"open $n\"; done; echo done");
    close(leaked);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output.find("open " + std::to_string(leaked)), std::string::npos) << result.output;
    EXPECT_EQ(result.output.substr(result.output.size() - 5), "done\n");
}

TEST(ProcessRunner, LargeOutputIsDrainedAndTheCapHolds) {
    ProcessResult result = Shell("head -c 300000 /dev/zero | tr '\\0' x");
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output, std::string(300000, 'x'));

    ProcessOptions capped;
    capped.maxOutputBytes = 1000;
    result = Shell("head -c 300000 /dev/zero", capped);
    EXPECT_TRUE(result.exited);  // read to the end, so the child was never stuck on a full pipe
    EXPECT_TRUE(result.outputCut);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(result.output.size(), 1000U);
}

TEST(ProcessRunner, AHangingChildIsEndedAtTheTimeout) {
    ProcessOptions options;
    options.timeout = std::chrono::milliseconds(300);
    // Silent and never exiting, and then one whose own child keeps the output open after it exits.
    for (const char* script : {"sleep 30", "sleep 30 & echo started"}) {
        const ProcessResult result = Shell(script, options);
        EXPECT_TRUE(result.started) << script;
        EXPECT_TRUE(result.timedOut) << script;
        EXPECT_FALSE(result.succeeded()) << script;
    }
    options.captureOutput = false;
    const ProcessResult quiet = RunProcess("/bin/sleep", {"30"}, options);
    EXPECT_TRUE(quiet.timedOut);
}

TEST(ProcessRunner, AMissingProgramDoesNotStart) {
    const ProcessResult result = RunProcess("/nonexistent/tool", {"info"}, ProcessOptions{});
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(result.succeeded());
}

}  // namespace
