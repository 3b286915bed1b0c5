#include "live/EventLog.h"

#include <glib.h>

namespace zivo::host {

EventLog::~EventLog() {
    std::lock_guard lock(mMutex);
    if (mDispatchSource != 0) g_source_remove(mDispatchSource);
}

void EventLog::onMessage(const RecordedMessage& message) {
    ReceivedEvent event;
    event.kind = ReceivedEvent::Kind::Message;
    event.message = message;
    add(std::move(event));
}

void EventLog::onLog(const RecordedLog& log) {
    ReceivedEvent event;
    event.kind = ReceivedEvent::Kind::Log;
    event.log = log;
    add(std::move(event));
}

void EventLog::add(ReceivedEvent event) {
    std::lock_guard lock(mMutex);
    mEvents.push_back(std::move(event));
    if (mDispatchQueued) return;
    mDispatchQueued = true;
    // Queued, never run at once: the library is still inside its callback.
    mDispatchSource = g_idle_add(&EventLog::dispatch, this);
}

int EventLog::dispatch(void* data) {
    auto* self = static_cast<EventLog*>(data);
    std::function<void()> listener;
    {
        std::lock_guard lock(self->mMutex);
        self->mDispatchQueued = false;
        self->mDispatchSource = 0;
        listener = self->mListener;
    }
    if (listener) listener();
    return G_SOURCE_REMOVE;
}

std::size_t EventLog::size() const {
    std::lock_guard lock(mMutex);
    return mEvents.size();
}

std::vector<ReceivedEvent> EventLog::from(std::size_t index) const {
    std::lock_guard lock(mMutex);
    if (index >= mEvents.size()) return {};
    return std::vector<ReceivedEvent>(mEvents.begin() + static_cast<std::ptrdiff_t>(index), mEvents.end());
}

void EventLog::setListener(std::function<void()> listener) {
    std::lock_guard lock(mMutex);
    mListener = std::move(listener);
}

namespace {

// One observer's fault must not keep the record from the others.
template <typename Record>
void tellAll(const std::vector<SessionObserver*>& observers, void (SessionObserver::*method)(const Record&),
             const Record& record) {
    for (SessionObserver* observer : observers) {
        try {
            (observer->*method)(record);
        } catch (...) {
        }
    }
}

}  // namespace

void ObserverFanOut::onMessage(const RecordedMessage& m) { tellAll(mObservers, &SessionObserver::onMessage, m); }

void ObserverFanOut::onLog(const RecordedLog& l) { tellAll(mObservers, &SessionObserver::onLog, l); }

void ObserverFanOut::onFreeCall(const RecordedFreeCall& c) { tellAll(mObservers, &SessionObserver::onFreeCall, c); }

}  // namespace zivo::host
