// Blocking socket steps for the relay's connection threads. Every wait also watches the relay's
// stop descriptor, so stopping the relay ends all of them at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zivo::engine::gtk::relay_sockets {

// An owned file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : mFd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : mFd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            mFd = other.release();
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return mFd; }
    explicit operator bool() const { return mFd >= 0; }
    int release() {
        const int fd = mFd;
        mFd = -1;
        return fd;
    }
    void reset();

private:
    int mFd = -1;
};

// A listening socket on 127.0.0.1 at a free port.
Fd ListenOnLoopback(uint16_t& port);
// A connection to host:port (name or address), or none within the time limit; `nameFound` tells
// whether the name had an address.
Fd ConnectTo(const std::string& host, uint16_t port, int stopFd, bool& nameFound);
bool SendAll(int fd, std::string_view data, int stopFd);
// Reads into `buffer` until it holds a whole head (its end returned) or the peer stops; 0 then.
std::size_t ReadHead(int fd, std::string& buffer, int stopFd);
// Reads until `buffer` holds `size` bytes.
bool ReadUpTo(int fd, std::string& buffer, std::size_t size, int stopFd);
// Copies both ways until both sides are done, or one fails, or the relay stops.
void Splice(int a, int b, int stopFd);
// Ends the connection with a reset, which the engine takes for a lost connection, not an answer.
void Abort(Fd& fd);

}  // namespace zivo::engine::gtk::relay_sockets
