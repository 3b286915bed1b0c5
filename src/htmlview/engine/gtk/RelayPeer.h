// Who is on the other end of a loopback TCP connection the relay accepted. TCP has no peer
// credentials of its own, so the kernel's socket table names the connecting socket's owner and
// inode, and the process holding that inode is looked for among this process's descendants.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace zivo::engine::gtk {

struct RelayPeer {
    uid_t uid = 0;
    pid_t pid = 0;           // 0 when no descendant of this process holds the socket
    std::string executable;  // the file name of its program, without the folder
};

// Nothing when `acceptedFd` is not an IPv4 loopback connection found in the socket table.
std::optional<RelayPeer> FindRelayPeer(int acceptedFd);

// True only for this user's WebKit network or web processes started by this process (directly or
// through a sandbox launcher): no other program, user or process may use the relay.
bool IsOwnEngineProcess(const RelayPeer& peer);

}  // namespace zivo::engine::gtk
