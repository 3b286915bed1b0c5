// Child processes through posix_spawn; the output pipe is read with poll so the deadline holds even
// when the child neither writes nor exits.
#include "utils/os/ProcessRunnerInternal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace zivo::utils::os {

namespace {

using Clock = std::chrono::steady_clock;

class SpawnSetup {
public:
    SpawnSetup() {
        mReady = posix_spawn_file_actions_init(&mActions) == 0;
        mAttrReady = posix_spawnattr_init(&mAttributes) == 0;
    }
    ~SpawnSetup() {
        if (mReady) posix_spawn_file_actions_destroy(&mActions);
        if (mAttrReady) posix_spawnattr_destroy(&mAttributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Standard descriptors as asked, every other one closed; default signal handling and mask, and a
    // process group of its own so that a timeout can end whatever the tool started.
    bool prepare(int outputFd, bool captureOutput, bool captureErrors) {
        if (!mReady || !mAttrReady) return false;
        bool ok = posix_spawn_file_actions_addopen(&mActions, 0, "/dev/null", O_RDONLY, 0) == 0;
        ok = ok && (captureOutput ? posix_spawn_file_actions_adddup2(&mActions, outputFd, 1)
                                  : posix_spawn_file_actions_addopen(&mActions, 1, "/dev/null", O_WRONLY, 0)) == 0;
        ok = ok && (captureErrors ? posix_spawn_file_actions_adddup2(&mActions, outputFd, 2)
                                  : posix_spawn_file_actions_addopen(&mActions, 2, "/dev/null", O_WRONLY, 0)) == 0;
        ok = ok && posix_spawn_file_actions_addclosefrom_np(&mActions, 3) == 0;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        ok = ok && posix_spawnattr_setsigmask(&mAttributes, &none) == 0 &&
             posix_spawnattr_setsigdefault(&mAttributes, &all) == 0 && posix_spawnattr_setpgroup(&mAttributes, 0) == 0;
        return ok && posix_spawnattr_setflags(&mAttributes,
                                              static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                                 POSIX_SPAWN_SETPGROUP)) == 0;
    }

    posix_spawn_file_actions_t* actions() { return &mActions; }
    posix_spawnattr_t* attributes() { return &mAttributes; }

private:
    posix_spawn_file_actions_t mActions{};
    posix_spawnattr_t mAttributes{};
    bool mReady = false;
    bool mAttrReady = false;
};

struct Descriptor {
    int fd = -1;
    ~Descriptor() { reset(); }
    void reset() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

int RemainingMilliseconds(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000));
}

// Reads until end of file or the deadline; false when the deadline came first.
bool Drain(int fd, Clock::time_point deadline, std::size_t cap, ProcessResult& result) {
    char buffer[65536];
    for (;;) {
        const int wait = RemainingMilliseconds(deadline);
        if (wait == 0) return false;
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return true;  // nothing more can be read; the wait decides
        if (ready == 0) continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return true;
        const std::size_t room = cap - std::min(cap, result.output.size());
        const std::size_t kept = std::min(room, static_cast<std::size_t>(got));
        result.output.append(buffer, kept);
        if (kept < static_cast<std::size_t>(got)) result.outputCut = true;
    }
}

// Waits for this one child until the deadline; false when it is still running then.
bool WaitFor(pid_t pid, Clock::time_point deadline, ProcessResult& result) {
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.exited = WIFEXITED(status);
            result.exitStatus = result.exited ? WEXITSTATUS(status) : -1;
            return true;
        }
        if (done < 0 && errno != EINTR) return true;  // not ours to wait for (SIGCHLD ignored): unknown status
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void EndChild(pid_t pid) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) noexcept {
    ProcessResult result;
    pid_t pid = -1;
    bool reaped = false;
    try {
        const bool piped = options.captureOutput || options.captureErrors;
        Descriptor readEnd;
        Descriptor writeEnd;
        if (piped) {
            int fds[2];
            if (pipe2(fds, O_CLOEXEC) != 0) return result;
            readEnd.fd = fds[0];
            writeEnd.fd = fds[1];
        }
        SpawnSetup setup;
        if (!setup.prepare(writeEnd.fd, options.captureOutput, options.captureErrors)) return result;

        std::vector<std::string> words;
        words.reserve(arguments.size() + 1);
        words.push_back(program);
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        if (posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(), environ) != 0) {
            return result;
        }
        result.started = true;
        writeEnd.reset();  // the child's copy is the only writer left, so its exit ends the output

        const Clock::time_point deadline = Clock::now() + options.timeout;
        const bool drained = !piped || Drain(readEnd.fd, deadline, options.maxOutputBytes, result);
        readEnd.reset();
        if (drained && WaitFor(pid, deadline, result)) {
            reaped = true;
        } else {
            result.timedOut = true;
        }
    } catch (...) {
        result.outputCut = true;  // what was read cannot be trusted to be whole
    }
    if (result.started && !reaped) {
        EndChild(pid);
        result.exited = false;
        result.exitStatus = -1;
    }
    return result;
}

}  // namespace zivo::utils::os
