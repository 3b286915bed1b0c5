// A message as the host sees it: the sixteen fields of a MessageStruct and its version, with a null
// pointer kept apart from an empty text so that odd records can be both sent and recorded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame/HostInterface.h"

namespace zivo::host {

using OptionalText = std::optional<std::string>;

struct MessageFields {
    int32_t version = 3;
    OptionalText targetType = std::string();
    OptionalText targetID = std::string();
    OptionalText targetVersion = std::string();
    OptionalText targetInstanceID = std::string();
    OptionalText sourceID = std::string();
    OptionalText sourceVersion = std::string();
    OptionalText sourceInstanceID = std::string();
    OptionalText message = std::string();
    OptionalText xmlData = std::string();
    uint8_t isAsync = 0;
    uint8_t enableLog = 1;
    uint8_t mainThread = 0;
    OptionalText requestID = std::string();
    uint8_t isMsgExternal = 0;
    uint8_t isInterProcessMsg = 0;
    uint8_t isInterCoreMsg = 0;
};

// Copies a record the library handed over, reading only the fields its version carries; the others
// stay null or zero.
MessageFields readMessageStruct(const MessageStruct& record);

OptionalText copyText(const char* text);

// A record whose pointers refer to the strings of `fields`; valid while `fields` is alive and unchanged.
class MessageRecord {
public:
    explicit MessageRecord(const MessageFields& fields) noexcept;
    MessageRecord(const MessageRecord&) = delete;
    MessageRecord& operator=(const MessageRecord&) = delete;

    const MessageStruct* get() const noexcept { return &mRecord; }

private:
    MessageStruct mRecord{};
};

}  // namespace zivo::host
