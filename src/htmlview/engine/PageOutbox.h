// Messages for a view's page wait here while the page cannot take them: before its first page has
// loaded, between the commit of a navigation and that page's load, and after its web process
// ended. They are delivered in the order they were accepted, right after the next main-frame load
// completes. Accepting is done on any thread; the page events and delivery on the main thread.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "ZivoExport.h"

namespace NorvUtils::UIUtils {

class ZIVO_EXPORT PageOutbox {
public:
    // What may wait for a page that does not take messages; beyond it a message is refused.
    static constexpr std::size_t kMaxWaitingMessages = 256;
    static constexpr std::size_t kMaxWaitingBytes = 16u << 20;

    struct Message {
        std::string name;
        std::string data;
    };
    // Each message is handed over to the delivery, which may take its texts.
    using Deliver = std::function<void(Message&)>;

    // `takesMessages`: whether the page takes messages before any page event arrives.
    explicit PageOutbox(bool takesMessages);
    PageOutbox(const PageOutbox&) = delete;
    PageOutbox& operator=(const PageOutbox&) = delete;

    enum class Accepted {
        Refused,      // the page takes no messages and the outbox is full
        Waiting,      // kept until the page takes messages (or is gone)
        DeliverSoon,  // the caller must schedule a delivery on the main thread
        AlreadyDue,   // a delivery is scheduled already and will take this one too
    };
    Accepted accept(std::string name, std::string data);

    // Main thread. Delivers, in order, what waits while the page takes messages.
    void deliver(const Deliver& deliver);
    // Main thread. The main frame finished loading: the page takes messages from now on.
    void pageReady(const Deliver& deliver);
    // Any thread. The page takes messages from now on; true when the caller must schedule a
    // delivery on the main thread for what waits.
    bool openForMessages();
    // Main thread. The page that took messages is gone (a navigation committed, its process ended).
    void pageGone();

    // Drops everything waiting with one warning line naming how many and why; returns how many.
    std::size_t dropAll(const char* why);
    // As dropAll, only when the page takes no messages (a load that failed drops what waited for it).
    std::size_t dropWaiting(const char* why);

    bool takesMessages() const;
    std::size_t size() const;

private:
    bool popDeliverable(Message& message);

    mutable std::mutex mMutex;
    std::deque<Message> mMessages;
    std::size_t mBytes = 0;
    bool mTakesMessages;
    bool mDeliveryDue = false;
};

}  // namespace NorvUtils::UIUtils
