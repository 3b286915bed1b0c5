// Xvfb is asked to choose the display number itself (-displayfd): it writes the number to a pipe
// once it accepts connections, so there is no guessing of free numbers and no polling for its
// socket. The server dies with zivo-host even when zivo-host is killed (PR_SET_PDEATHSIG).
#include "live/HeadlessDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <glib.h>

#include "HostOptions.h"

namespace zivo::host {

namespace {

constexpr int kStartLimitMs = 20000;

bool hasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The last lines the server wrote, for the error message.
std::string tailOf(int fd) {
    std::string text;
    if (fd < 0 || ::lseek(fd, 0, SEEK_SET) < 0) return text;
    char buffer[4096];
    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    if (text.size() > 600) text = "..." + text.substr(text.size() - 600);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string howToGetOne() {
    const std::string program = hostProgram();
    return "give " + program + " a display: run it in a desktop session, under 'xvfb-run -a " + program +
           " ...', or install Xvfb (Debian: apt-get install xvfb) so that " + program + " starts one itself";
}

}  // namespace

HeadlessDisplay::~HeadlessDisplay() { stop(); }

bool HeadlessDisplay::ensure(int minimumWidth, int minimumHeight, std::string& description, std::string& error) {
    if (hasEnvironment("WAYLAND_DISPLAY")) {
        description = std::string("Wayland display ") + std::getenv("WAYLAND_DISPLAY");
        return true;
    }
    if (hasEnvironment("DISPLAY")) {
        description = std::string("display ") + std::getenv("DISPLAY");
        return true;
    }
    gchar* found = g_find_program_in_path("Xvfb");
    const std::string server = found ? found : "";
    g_free(found);
    if (server.empty()) {
        error = std::string(
                    "there is no display (DISPLAY and WAYLAND_DISPLAY are not set) and Xvfb is not "
                    "installed; ") +
                howToGetOne();
        return false;
    }

    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        error = std::string("cannot start Xvfb: pipe: ") + std::strerror(errno);
        return false;
    }
    char logName[] = "/tmp/zivo-host-xvfb-XXXXXX";
    const int log = ::mkstemp(logName);
    if (log >= 0) ::unlink(logName);

    const std::string screen = std::to_string(std::max(1280, minimumWidth + 64)) + "x" +
                               std::to_string(std::max(1024, minimumHeight + 64)) + "x24";
    // Everything the child needs is made here: between fork and exec it may only make system calls.
    const int inherited = ::fcntl(ready[1], F_DUPFD, 3);  // without close-on-exec: Xvfb writes to it
    const std::string fdText = std::to_string(inherited);
    const pid_t parent = ::getpid();
    const pid_t child = inherited < 0 ? -1 : ::fork();
    if (child < 0) {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        ::close(ready[0]);
        ::close(ready[1]);
        if (inherited >= 0) ::close(inherited);
        if (log >= 0) ::close(log);
        return false;
    }
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(log >= 0 ? log : devNull, STDERR_FILENO);
        // Its own process group: a Ctrl-C meant for zivo-host must not take the display away first.
        ::setpgid(0, 0);
        ::execl(server.c_str(), server.c_str(), "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(),
                "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    mServer = child;
    ::close(ready[1]);
    ::close(inherited);

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
    bool ended = false;
    while (!ended && number.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd poller{ready[0], POLLIN, 0};
        const int polled = ::poll(&poller, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) break;
        char buffer[32];
        const ssize_t count = ::read(ready[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            ended = true;
        } else {
            number.append(buffer, static_cast<std::size_t>(count));
        }
    }
    ::close(ready[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();

    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        const std::string output = tailOf(log);
        stop();
        error = "there is no display (DISPLAY and WAYLAND_DISPLAY are not set) and " + server +
                (ended ? " exited before it was ready" : " did not become ready within 20 s") +
                (output.empty() ? std::string() : " (it said: " + output + ")") + "; " + howToGetOne();
        if (log >= 0) ::close(log);
        return false;
    }
    if (log >= 0) ::close(log);
    const std::string display = ":" + number;
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("GDK_BACKEND", "x11", 1);
    // No accessibility bus on a headless display: GTK would only warn that it cannot reach one
    // (GTK_A11Y for GTK 4, NO_AT_BRIDGE for GTK 3).
    ::setenv("GTK_A11Y", "none", 0);
    ::setenv("NO_AT_BRIDGE", "1", 0);
    description = "no display was set, so " + std::string(hostProgram()) + " started " + server + " on " + display +
                  " (" + screen + ")";
    return true;
}

void HeadlessDisplay::stop() noexcept {
    if (mServer <= 0) return;
    ::kill(mServer, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        const pid_t done = ::waitpid(mServer, &status, WNOHANG);
        if (done == mServer || (done < 0 && errno != EINTR)) {
            mServer = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(mServer, SIGKILL);
    ::waitpid(mServer, nullptr, 0);
    mServer = -1;
}

}  // namespace zivo::host
