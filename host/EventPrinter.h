// Prints what happens between host and library, one readable line per event, in the order the
// events happen. Values are quoted with control characters escaped, so every event stays on one line.
#pragma once

#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>

#include "core/ScenarioDocument.h"
#include "core/SessionRecords.h"

namespace zivo::host {

// `text` quoted, or null.
std::string quoted(const OptionalText& text);
std::string describeFields(const MessageFields& fields);

class EventPrinter : public SessionObserver {
public:
    explicit EventPrinter(std::ostream& out) : mOut(out) {}

    void onMessage(const RecordedMessage& message) override;
    void onLog(const RecordedLog& log) override;
    void onFreeCall(const RecordedFreeCall& call) override;

    void printReplySet(const ScenarioStep& step);
    void printCommand(std::size_t number, const ScenarioStep& step);
    void printReply(std::size_t number, const SendResult& result);
    void printLine(const std::string& line);

private:
    std::mutex mMutex;  // the library may call back from other threads
    std::ostream& mOut;
};

}  // namespace zivo::host
