// Work for a later turn of the main loop: never run inside the caller's own call, not even on the
// main thread, so that what it tells the host (a notification) never arrives inside the host's
// call that caused it.
#pragma once

#include <functional>

namespace zivo::engine {

// An executor that can queue work for the next turn of its loop even from its own thread.
class LaterQueue {
public:
    virtual ~LaterQueue() = default;
    virtual void postLater(std::function<void()> work) = 0;
};

// Queues `work` for a later turn of the main loop: through the executor in use when it is a
// LaterQueue, else through its post (an executor a test installed decides itself when work runs).
void RunLater(std::function<void()> work);

}  // namespace zivo::engine
