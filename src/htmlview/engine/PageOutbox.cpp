#include "htmlview/engine/PageOutbox.h"

#include "utils/log/UtilsLog.h"
#include "utils/log/ZivoLog.h"

namespace NorvUtils::UIUtils {

namespace {
constexpr const char* kComponent = "HtmlView";
}  // namespace

PageOutbox::PageOutbox(bool takesMessages) : mTakesMessages(takesMessages) {}

PageOutbox::Accepted PageOutbox::accept(std::string name, std::string data) {
    const std::size_t bytes = name.size() + data.size();
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mTakesMessages &&
        (mMessages.size() >= kMaxWaitingMessages || bytes > kMaxWaitingBytes || mBytes + bytes > kMaxWaitingBytes)) {
        const std::size_t waiting = mMessages.size();
        lock.unlock();
        ZIVO_LOG(NorvUtils::kLogWarning, kComponent,
                 "A message for a page that cannot take messages yet was refused: %zu messages are waiting already "
                 "(at most %zu messages or %zu bytes wait)",
                 waiting, kMaxWaitingMessages, kMaxWaitingBytes);
        return Accepted::Refused;
    }
    mMessages.push_back(Message{std::move(name), std::move(data)});
    mBytes += bytes;
    if (!mTakesMessages) return Accepted::Waiting;
    if (mDeliveryDue) return Accepted::AlreadyDue;
    mDeliveryDue = true;
    return Accepted::DeliverSoon;
}

bool PageOutbox::popDeliverable(Message& message) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mTakesMessages || mMessages.empty()) {
        mDeliveryDue = false;
        return false;
    }
    message = std::move(mMessages.front());
    mMessages.pop_front();
    mBytes -= message.name.size() + message.data.size();
    return true;
}

void PageOutbox::deliver(const Deliver& deliver) {
    // One at a time, outside the lock: a delivery may accept further messages.
    Message message;
    while (popDeliverable(message)) {
        if (deliver) deliver(message);
    }
}

void PageOutbox::pageReady(const Deliver& deliver) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTakesMessages = true;
        mDeliveryDue = true;
    }
    this->deliver(deliver);
}

bool PageOutbox::openForMessages() {
    std::lock_guard<std::mutex> lock(mMutex);
    mTakesMessages = true;
    if (mDeliveryDue || mMessages.empty()) return false;
    mDeliveryDue = true;
    return true;
}

void PageOutbox::pageGone() {
    std::lock_guard<std::mutex> lock(mMutex);
    mTakesMessages = false;
}

std::size_t PageOutbox::dropAll(const char* why) {
    std::size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        dropped = mMessages.size();
        mMessages.clear();
        mBytes = 0;
    }
    if (dropped > 0) {
        ZIVO_LOG(NorvUtils::kLogWarning, kComponent, "%zu message(s) waiting for the page were dropped: %s", dropped,
                 why ? why : "");
    }
    return dropped;
}

std::size_t PageOutbox::dropWaiting(const char* why) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mTakesMessages) return 0;
    }
    return dropAll(why);
}

bool PageOutbox::takesMessages() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mTakesMessages;
}

std::size_t PageOutbox::size() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mMessages.size();
}

}  // namespace NorvUtils::UIUtils
