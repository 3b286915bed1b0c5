/*
 * Runs a real tinyproxy process for a test and reads its behaviour back from its log. start()
 * writes a configuration and a filter into a temporary folder, forks, and polls until the proxy
 * accepts a connection; if the process exits early it tries again on another port. The process id
 * and port describe the running child, and stop() resets both after reaping it. The log queries
 * read the files in the folder, so they still work after stop() and until the destructor removes
 * it.
 */
#include "support/TinyProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/WaitScale.h"

// Handed to execve so that tinyproxy gets the test's own environment.
extern char** environ;

namespace zivo::test {

namespace {

constexpr auto kStartLimit = scaledWait(std::chrono::seconds(10));
constexpr auto kStopLimit = scaledWait(std::chrono::seconds(5));
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// Counts the ports tried after an early exit; a proxy that runs but does not answer in time is not
// retried.
constexpr int kStartAttempts = 5;

// A port the kernel gave out a moment ago; tinyproxy may lose it to someone else, so a failed
// start is retried on another one.
uint16_t freeLoopbackPort() {
    // SOCK_CLOEXEC keeps the descriptor from leaking into a process that is started meanwhile.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

// A completed connect proves that something listens on the port, though not that it is tinyproxy;
// start() therefore checks first that its child is still alive.
bool acceptsConnections(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

// The pair goes unquoted into one BasicAuth line, where a space would split it and '#' could begin
// a comment.
bool usableInConfiguration(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text) {
        // The cast matters for non-ASCII text: where char is signed, the byte 0xC3 is -61 and
        // would count as white space without it.
        if (c == '"' || c == '\'' || c == '#' || c == '\\' || static_cast<unsigned char>(c) <= ' ') return false;
    }
    return true;
}

// A file that cannot be opened reads as "", so the log queries find nothing instead of failing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

TinyProxy::TinyProxy(const std::string& userName, const std::string& password, uint16_t connectPort) {
    std::string failure;
    if (!start(userName, password, connectPort, failure)) {
        // The log is read into the message before stop() ends a child that started but never
        // answered.
        ADD_FAILURE() << "tinyproxy did not start: " << failure << "\n" << log();
        stop();
    }
}

TinyProxy::~TinyProxy() {
    // The process goes first because it keeps its log in the folder removed next. The error_code
    // overload keeps remove_all from reporting a failure by exception in a destructor.
    stop();
    if (!mDirectory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(mDirectory, ignored);
    }
}

bool TinyProxy::start(const std::string& userName, const std::string& password, uint16_t connectPort,
                      std::string& failure) {
    if (!usableInConfiguration(userName) || !usableInConfiguration(password)) {
        failure = "the user name and password must be non-empty words without quotes, '#' or white space";
        return false;
    }
    // Checked up front, since a missing program would otherwise show only as a child that exits on
    // every attempt.
    if (access(kExecutable, X_OK) != 0) {
        failure = std::string(kExecutable) + " is missing (scripts/install-deps.sh installs it)";
        return false;
    }
    std::string directoryTemplate = (std::filesystem::temp_directory_path() / "zivo-tinyproxy-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string then holds the real folder name.
    if (!mkdtemp(directoryTemplate.data())) {
        failure = "no temporary folder";
        return false;
    }
    // Stored at once, so the destructor removes the folder even if a later step fails.
    mDirectory = directoryTemplate;
    mLogPath = mDirectory + "/tinyproxy.log";
    const std::string filterPath = mDirectory + "/filter";
    const std::string configPath = mDirectory + "/tinyproxy.conf";
    // Only 127.0.0.1 may be reached, whatever a request names.
    if (!writeFile(filterPath, "^127\\.0\\.0\\.1$\n")) {
        failure = "cannot write " + filterPath;
        return false;
    }

    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        const uint16_t port = freeLoopbackPort();
        if (port == 0) {
            failure = "no free loopback port";
            return false;
        }
        std::ostringstream config;
        // Rewritten for each attempt because the port changes. The log path set here is the file
        // that requestLines() and forwardedConnections() parse.
        config << "Port " << port << "\n"
               << "Listen 127.0.0.1\n"
               << "Bind 127.0.0.1\n"
               << "Allow 127.0.0.1\n"
               << "BasicAuth " << userName << " " << password << "\n"
               << "LogFile \"" << mLogPath << "\"\n"
               << "LogLevel Info\n"
               << "MaxClients 32\n"
               << "Timeout 30\n"
               << "Filter \"" << filterPath << "\"\n"
               << "FilterType ere\n"
               << "FilterDefaultDeny Yes\n"
               << "ConnectPort " << connectPort << "\n";
        if (!writeFile(configPath, config.str())) {
            failure = "cannot write " + configPath;
            return false;
        }
        // Emptied for each attempt, so the log queries see only the last one; output.log is opened
        // for appending and keeps the output of all attempts.
        writeFile(mLogPath, "");

        const std::string outputPath = mDirectory + "/output.log";
        // Built before the fork because the child may not allocate memory. The -d option keeps
        // tinyproxy in the foreground, so the forked process id remains the one to watch and stop.
        const char* argv[] = {kExecutable, "-d", "-c", configPath.c_str(), nullptr};
        const pid_t pid = fork();
        if (pid < 0) {
            failure = "fork failed";
            return false;
        }
        if (pid == 0) {
            // Only async-signal-safe calls until exec. A test that dies takes tinyproxy with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (in < 0 || out < 0) _exit(127);
            dup2(in, STDIN_FILENO);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execve(kExecutable, const_cast<char* const*>(argv), environ);
            // Reached only when execve fails. _exit skips the exit handlers and buffered output
            // that the child copied from the test process.
            _exit(127);
        }
        mPid = pid;

        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // Looked at before the connection probe, because another program that took the port
            // could answer the probe.
            if (waitpid(mPid, &status, WNOHANG) == mPid) {
                // The child has been reaped and its id may be reused, so stop() must not signal
                // it.
                mPid = -1;
                break;  // most likely the port was taken meanwhile: try another
            }
            if (acceptsConnections(port)) {
                // Set only once the proxy answers, which is why running() requires both the
                // process id and the port.
                mPort = port;
                return true;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        // Still positive only when the deadline passed; an early exit has set it to -1 and leads
        // to the next attempt. The process is left running for the constructor to stop.
        if (mPid > 0) {
            failure = "tinyproxy did not accept connections in time";
            return false;
        }
    }
    failure = "tinyproxy exited at start on every port tried";
    return false;
}

// May be called repeatedly: after the first call mPid is -1 and nothing happens.
void TinyProxy::stop() {
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    int status = 0;
    // With WNOHANG, 0 means the child is still running; its process id, or -1 on an error, ends
    // the loop.
    while (waitpid(mPid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(mPid, SIGKILL);
            // Waits without a limit, since SIGKILL cannot be ignored, and reaps the child so that
            // no zombie is left.
            waitpid(mPid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    mPid = -1;
    mPort = 0;
}

bool TinyProxy::running() const { return mPid > 0 && mPort != 0; }

uint16_t TinyProxy::port() const { return mPort; }

// Ends in ":0" while no proxy is running.
std::string TinyProxy::url() const { return "http://127.0.0.1:" + std::to_string(mPort); }

std::string TinyProxy::log() const {
    // Still empty when start() failed before creating its folder.
    if (mLogPath.empty()) return "";
    return readFile(mLogPath) + readFile(mDirectory + "/output.log");
}

std::vector<std::string> TinyProxy::requestLines() const {
    // "CONNECT   Dec 22 17:31:33.840 [17772]: Request (file descriptor 5): GET http://... HTTP/1.1"
    static const std::string kMarker = "): ";
    std::vector<std::string> lines;
    std::istringstream in(readFile(mLogPath));
    for (std::string line; std::getline(in, line);) {
        const std::size_t request = line.find("]: Request (file descriptor ");
        if (request == std::string::npos) continue;
        const std::size_t text = line.find(kMarker, request + 3);
        if (text != std::string::npos) lines.push_back(line.substr(text + kMarker.size()));
    }
    return lines;
}

// Counts the connections tinyproxy logged as made to a target host, which can be fewer than the
// requests it received.
std::size_t TinyProxy::forwardedConnections() const {
    std::size_t count = 0;
    std::istringstream in(readFile(mLogPath));
    for (std::string line; std::getline(in, line);) {
        if (line.find("]: Established connection to host ") != std::string::npos) ++count;
    }
    return count;
}

}  // namespace zivo::test
