// What a waiting step of a run waits for: one message, load notification or log line of the
// library that fits every condition given.
#pragma once

#include <optional>
#include <regex>
#include <string>

#include "live/EventLog.h"

namespace zivo::host {

struct EventPattern {
    enum class Kind { Message, Load, Log };
    Kind kind = Kind::Message;

    std::string name;                // Message: the message name ("" any)
    std::string requestID;           // Message ("" any)
    std::string view;                // Load: the view's instance id ("" any)
    std::string status = "success";  // Load: success, warning or error
    std::string code;                // Load: the error code ("" any)
    std::optional<int> level;        // Log
    std::string component;           // Log ("" any)

    // On the payload of a message, the URL of a load notification, the text of a log line.
    std::string contains;
    std::string matchesSource;
    std::optional<std::regex> matches;

    bool fits(const ReceivedEvent& event) const;
    // "a load warning of view "demo" whose URL contains "missing.png"".
    std::string describe() const;
};

}  // namespace zivo::host
