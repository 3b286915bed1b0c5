// The relay serves this process's WebKit network processes only: any other client, of this user or
// another, is closed unanswered and nothing is sent on. (The relay's service to the engine is
// tested with live views through a real proxy.)
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

#include <atomic>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "htmlview/engine/MainThreadLog.h"
#include "htmlview/engine/gtk/ProxyRelay.h"
#include "utils/log/ZivoLog.h"

namespace {

using zivo::engine::ProxyPair;
using zivo::engine::gtk::ProxyRelay;
namespace main_thread_log = zivo::engine::main_thread_log;

// The host's log function of these tests: each line with the thread it came on.
struct LoggedLine {
    std::thread::id thread;
    std::string component;
    std::string text;
};
std::mutex gLoggedMutex;
std::vector<LoggedLine> gLogged;

void recordLine(int, const char*, const char* component, const char*, const char*, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    gchar* text = g_strdup_vprintf(format, arguments);
    va_end(arguments);
    std::lock_guard<std::mutex> lock(gLoggedMutex);
    gLogged.push_back({std::this_thread::get_id(), component ? component : "", text ? text : ""});
    g_free(text);
}

std::vector<LoggedLine> loggedLines() {
    std::lock_guard<std::mutex> lock(gLoggedMutex);
    return gLogged;
}

// Runs what is queued on the main loop now (work posted from this, the main thread, runs at once).
void runQueuedMainLoopWork() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// What a client of the relay got: the bytes it read before the relay closed the connection.
enum class Outcome { ClosedUnanswered = 0, Answered = 1, NotConnected = 2 };

// Only async-signal-safe calls: it also runs in a forked child of this threaded process.
Outcome askRelay(uint16_t relayPort, const char* request, std::size_t length) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Outcome::NotConnected;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(relayPort);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return Outcome::NotConnected;
    }
    // A hang guard only: a refused client is closed at once.
    timeval guard{60, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof(guard));
    if (send(fd, request, length, MSG_NOSIGNAL) < 0) {
        close(fd);
        return Outcome::ClosedUnanswered;
    }
    char reply[256];
    const ssize_t got = recv(fd, reply, sizeof(reply), 0);
    close(fd);
    return got > 0 ? Outcome::Answered : Outcome::ClosedUnanswered;
}

class ProxyRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProxyRelay::Delegate delegate;
        delegate.credentials = [] { return std::make_shared<const ProxyPair>(ProxyPair{"u", "p"}); };
        delegate.refused = [this] { refusals.fetch_add(1); };
        relay = std::make_unique<ProxyRelay>(std::move(delegate));
        ASSERT_TRUE(relay->start());

        // The server the request names: nothing may reach it.
        server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(listen(server, 8), 0);
        ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
        const std::string port = std::to_string(ntohs(address.sin_port));
        request = "GET http://127.0.0.1:" + port + "/secret HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n";
    }

    void TearDown() override {
        relay.reset();
        if (server >= 0) close(server);
        main_thread_log::Open();
        kLogMessageFnPtr.store(previousLogFn, std::memory_order_release);
        std::lock_guard<std::mutex> lock(gLoggedMutex);
        gLogged.clear();
    }

    void recordLogLines() {
        previousLogFn = kLogMessageFnPtr.exchange(&recordLine, std::memory_order_acq_rel);
        // Lines of earlier tests still queued go out first, then the record starts empty.
        runQueuedMainLoopWork();
        std::lock_guard<std::mutex> lock(gLoggedMutex);
        gLogged.clear();
    }

    bool serverWasReached() const {
        pollfd pending{server, POLLIN, 0};
        return poll(&pending, 1, 0) > 0;
    }

    std::unique_ptr<ProxyRelay> relay;
    int server = -1;
    std::string request;
    std::atomic<int> refusals{0};
    LogMessageFn previousLogFn = nullptr;
};

TEST_F(ProxyRelayTest, ListensOn127001Only) {
    EXPECT_EQ(relay->url(), "http://127.0.0.1:" + std::to_string(relay->port()));
    // Bound to that one address, not to every one of the machine: another address refuses.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1);
    address.sin_port = htons(relay->port());
    EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
}

TEST_F(ProxyRelayTest, ThisProcessItselfIsNotServed) {
    EXPECT_EQ(askRelay(relay->port(), request.data(), request.size()), Outcome::ClosedUnanswered);
    EXPECT_FALSE(serverWasReached()) << "the relay sent a request on for a client that is no engine process";
    EXPECT_EQ(refusals.load(), 0);
}

TEST_F(ProxyRelayTest, AChildOfThisProcessThatIsNoEngineProcessIsNotServed) {
    const struct {
        const char* who;
        bool asNobody;
    } clients[] = {{"a child of the same user", false}, {"a child running as another user", true}};
    const passwd* nobody = getpwnam("nobody");
    bool untried = false;
    for (const auto& client : clients) {
        if (client.asNobody && (geteuid() != 0 || !nobody)) {
            untried = true;
            continue;
        }
        const uid_t uid = nobody ? nobody->pw_uid : 0;
        const gid_t gid = nobody ? nobody->pw_gid : 0;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (client.asNobody && (setgid(gid) != 0 || setuid(uid) != 0)) _exit(3);
            _exit(static_cast<int>(askRelay(relay->port(), request.data(), request.size())));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << client.who;
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(Outcome::ClosedUnanswered)) << client.who;
        EXPECT_FALSE(serverWasReached()) << client.who;
    }
    if (untried) GTEST_SKIP() << "another user's client needs root and the user nobody to switch to";
}

TEST_F(ProxyRelayTest, ARefusedClientsLineArrivesOnTheMainThread) {
    recordLogLines();
    ASSERT_EQ(askRelay(relay->port(), request.data(), request.size()), Outcome::ClosedUnanswered);
    // The relay's thread has queued its line before it closed the connection.
    EXPECT_TRUE(loggedLines().empty()) << "the relay's thread called the host's log function itself";
    runQueuedMainLoopWork();
    const std::vector<LoggedLine> lines = loggedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].thread, std::this_thread::get_id());
    EXPECT_EQ(lines[0].component, "HTMLViewProxyManager");
    EXPECT_NE(lines[0].text.find("refused a connection"), std::string::npos) << lines[0].text;
}

TEST_F(ProxyRelayTest, NoLineOfTheRelayFollowsFinalize) {
    recordLogLines();
    // One line queued before finalize and one refused after it: neither reaches the host.
    ASSERT_EQ(askRelay(relay->port(), request.data(), request.size()), Outcome::ClosedUnanswered);
    main_thread_log::Close();
    ASSERT_EQ(askRelay(relay->port(), request.data(), request.size()), Outcome::ClosedUnanswered);
    runQueuedMainLoopWork();
    EXPECT_TRUE(loggedLines().empty()) << loggedLines().front().text;
}

}  // namespace
