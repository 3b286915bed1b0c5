// The trace of a live session: every message the library sends, every log line, every command the
// host sends with its reply, and the host's own progress, one line each, readable or as JSON
// (--json). Secrets handed to the library are masked wherever they would appear.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/SessionRecords.h"
#include "live/JsonLine.h"

namespace zivo::host {

// The payload as it may be shown: one named SetProxyCredentials gets its <password> masked.
std::string maskPasswordElement(const std::string& messageName, const std::string& payload);

// The readable lines of a message from the library and of a log line, without time stamp.
std::string messageLine(const RecordedMessage& message);
std::string logLine(const RecordedLog& log);

class TraceWriter : public SessionObserver {
public:
    TraceWriter(std::ostream& out, bool json);

    bool json() const { return mJson; }
    // Seconds since the trace began.
    double elapsed() const;

    // Every later line has this text replaced (texts shorter than three characters are left alone,
    // as masking them would garble everything else); payloads named SetProxyCredentials always
    // have their <password> masked.
    void addSecret(const std::string& secret);

    void onMessage(const RecordedMessage& message) override;
    void onLog(const RecordedLog& log) override;
    void onFreeCall(const RecordedFreeCall& call) override;

    void command(const MessageFields& fields);
    void reply(const std::string& messageName, const SendResult& result);
    // Several readable lines, or the one JSON object that stands for them all.
    void lines(const std::vector<std::string>& textLines, JsonLine json);
    // A line of the host itself: `kind` names it in JSON ("info", "error", "step", "server"...).
    void note(const std::string& kind, const std::string& text);
    void note(const std::string& kind, const std::string& text, JsonLine fields);

    // Gets every later line as the readable trace shows it, masked and with its time stamp, also
    // under --json: what a report of the run keeps. Called with the trace's lock held, from any
    // thread; null stops it.
    void setLineTap(std::function<void(const std::string&)> tap);

private:
    std::string maskText(const std::string& text) const;
    void write(const std::string& textLine, JsonLine jsonLine);
    // Hands readable lines to the tap only; with the lock held.
    void tap(const std::string& stamp, const std::vector<std::string>& textLines);

    mutable std::mutex mMutex;  // the library may call back from other threads
    std::ostream& mOut;
    const bool mJson;
    const std::chrono::steady_clock::time_point mStart;
    std::set<std::string> mSecrets;
    std::function<void(const std::string&)> mTap;
};

}  // namespace zivo::host
