// What the library has sent and logged during a run, kept so that a waiting step can look back at
// everything that arrived since its actions began. The library may call from any thread; the
// listener is always called later from the main loop, never inside the library's callback, so it
// may call into the library.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/SessionRecords.h"

namespace zivo::host {

struct ReceivedEvent {
    enum class Kind { Message, Log };
    Kind kind = Kind::Message;
    RecordedMessage message;  // Kind::Message
    RecordedLog log;          // Kind::Log
};

class EventLog : public SessionObserver {
public:
    EventLog() = default;
    ~EventLog() override;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void onMessage(const RecordedMessage& message) override;
    void onLog(const RecordedLog& log) override;

    std::size_t size() const;
    std::vector<ReceivedEvent> from(std::size_t index) const;

    void setListener(std::function<void()> listener);

private:
    void add(ReceivedEvent event);
    static int dispatch(void* self);

    mutable std::mutex mMutex;
    std::vector<ReceivedEvent> mEvents;
    std::function<void()> mListener;  // main loop only
    bool mDispatchQueued = false;
    unsigned mDispatchSource = 0;
};

// Hands every record to each of its observers in turn.
class ObserverFanOut : public SessionObserver {
public:
    explicit ObserverFanOut(std::vector<SessionObserver*> observers) : mObservers(std::move(observers)) {}
    void onMessage(const RecordedMessage& m) override;
    void onLog(const RecordedLog& l) override;
    void onFreeCall(const RecordedFreeCall& c) override;

private:
    std::vector<SessionObserver*> mObservers;
};

}  // namespace zivo::host
