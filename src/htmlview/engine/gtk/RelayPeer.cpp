/*
 * Works out from /proc which process opened a loopback connection, then judges whether that
 * process is the engine's network process. FindRelayPeer takes the address pair from the accepted
 * descriptor, socketTableEntry turns it into a uid and an inode, and holderOf turns the inode into
 * a pid by reading the descriptor links of descendant processes. IsOwnEngineProcess only compares
 * the fields collected that way, so it depends on a result of FindRelayPeer. The pids that held
 * connections before are shared between calls and guarded by gKnownMutex.
 */
#include "htmlview/engine/gtk/RelayPeer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace zivo::engine::gtk {

namespace {

constexpr const char* kNetworkProcess = "WebKitNetworkProcess";

struct SocketEntry {
    uid_t uid = 0;
    unsigned long inode = 0;
};

// The row of /proc/net/tcp whose local end is `peer` and remote end is `local`.
std::optional<SocketEntry> socketTableEntry(const sockaddr_in& peer, const sockaddr_in& local) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // column titles
    while (std::getline(table, line)) {
        unsigned slot = 0, localAddress = 0, localPort = 0, remoteAddress = 0, remotePort = 0, state = 0;
        unsigned long txQueue = 0, rxQueue = 0, timerWhen = 0, retransmits = 0, inode = 0;
        unsigned timerActive = 0, uid = 0, timeout = 0;
        // The kernel prints addresses as the raw 32-bit value and ports in host order.
        if (std::sscanf(line.c_str(), " %u: %X:%X %X:%X %X %lX:%lX %X:%lX %lX %u %u %lu", &slot, &localAddress,
                        &localPort, &remoteAddress, &remotePort, &state, &txQueue, &rxQueue, &timerActive, &timerWhen,
                        &retransmits, &uid, &timeout, &inode) != 14) {
            continue;
        }
        // The roles are swapped because the wanted row is the connecting socket's own. With a
        // client on port 40000 and the relay on port 5000, its local port is 40000 and its remote
        // port 5000. Inode 0 belongs to a socket no descriptor refers to, as in TIME_WAIT, and
        // could not be traced to a process.
        if (localAddress == peer.sin_addr.s_addr && localPort == ntohs(peer.sin_port) &&
            remoteAddress == local.sin_addr.s_addr && remotePort == ntohs(local.sin_port) && inode != 0) {
            return SocketEntry{static_cast<uid_t>(uid), inode};
        }
    }
    return std::nullopt;
}

pid_t parentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // "pid (comm) state ppid ...": the command may hold spaces and parentheses.
    const std::size_t close = text.rfind(')');
    // A process that has ended leaves the text empty. The 0 returned then stops the climb in
    // descendsFromThisProcess.
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

bool descendsFromThisProcess(pid_t pid) {
    const pid_t self = getpid();
    // Moves to the parent before comparing, so this process does not count as its own descendant.
    // The climb ends at pid 1 or below, and after 64 steps in case pids change hands while it
    // runs.
    for (int depth = 0; pid > 1 && depth < 64; ++depth) {
        pid = parentOf(pid);
        if (pid == self) return true;
    }
    return false;
}

bool holdsSocket(pid_t pid, unsigned long inode) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = opendir(folder.c_str());
    if (!fds) return false;
    const std::string wanted = "socket:[" + std::to_string(inode) + "]";
    bool found = false;
    while (dirent* entry = readdir(fds)) {
        if (entry->d_name[0] == '.') continue;
        char target[64];
        const ssize_t length = readlink((folder + "/" + entry->d_name).c_str(), target, sizeof(target) - 1);
        // The link of a socket descriptor reads like socket:[12345]. readlink adds no terminating
        // zero, so the returned length bounds the text.
        if (length > 0 && std::string_view(target, std::size_t(length)) == wanted) {
            found = true;
            break;
        }
    }
    closedir(fds);
    return found;
}

std::vector<pid_t> processIds() {
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    if (!proc) return pids;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Accepts names that are digits to the end: "1234" is kept, "self" has no digits and
        // "12ab" stops at the "a".
        if (end != entry->d_name && *end == '\0' && pid > 0) pids.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return pids;
}

std::string executableName(pid_t pid) {
    char path[4096];
    const ssize_t length = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof(path) - 1);
    // An unreadable link gives an empty name, which IsOwnEngineProcess does not accept.
    if (length <= 0) return "";
    const std::string_view full(path, std::size_t(length));
    const std::size_t slash = full.rfind('/');
    return std::string(slash == std::string_view::npos ? full : full.substr(slash + 1));
}

// The processes found holding relay connections before: the engine opens many, from few processes.
std::mutex gKnownMutex;
std::vector<pid_t> gKnownHolders;

pid_t holderOf(unsigned long inode) {
    {
        std::lock_guard<std::mutex> lock(gKnownMutex);
        for (const pid_t pid : gKnownHolders) {
            // Ancestry is tested again for a remembered pid, since the system may have given the
            // number to another process.
            if (holdsSocket(pid, inode) && descendsFromThisProcess(pid)) return pid;
        }
    }
    for (const pid_t pid : processIds()) {
        if (pid == getpid() || !descendsFromThisProcess(pid) || !holdsSocket(pid, inode)) continue;
        // Locked only for the update, so the scan of /proc does not hold up other callers. The
        // oldest pid goes once 17 are stored, which keeps the list at 17 at most.
        std::lock_guard<std::mutex> lock(gKnownMutex);
        if (gKnownHolders.size() > 16) gKnownHolders.erase(gKnownHolders.begin());
        gKnownHolders.push_back(pid);
        return pid;
    }
    return 0;
}

}  // namespace

std::optional<RelayPeer> FindRelayPeer(int acceptedFd) {
    sockaddr_in peer{}, local{};
    socklen_t peerLength = sizeof(peer), localLength = sizeof(local);
    if (getpeername(acceptedFd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
        getsockname(acceptedFd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 || peer.sin_family != AF_INET ||
        ntohl(peer.sin_addr.s_addr) >> 24 != 127) {
        return std::nullopt;
    }
    const std::optional<SocketEntry> entry = socketTableEntry(peer, local);
    if (!entry) return std::nullopt;
    RelayPeer found;
    found.uid = entry->uid;
    // Another user's socket is refused whoever holds it; no need to look for the process.
    if (found.uid != geteuid()) return found;
    found.pid = holderOf(entry->inode);
    if (found.pid != 0) found.executable = executableName(found.pid);
    return found;
}

bool IsOwnEngineProcess(const RelayPeer& peer) {
    // Ancestry needs no test here: holderOf returns a pid other than 0 only for a descendant.
    return peer.uid == geteuid() && peer.pid != 0 && peer.executable == kNetworkProcess;
}

}  // namespace zivo::engine::gtk
