// The fields of a message, listed once: each one's name in the <command/> document and the page's
// JSON, where MessageObject keeps it, where the host's MessageStruct carries it and from which record
// version on. Every conversion of a whole message walks these lists. Not part of the exported
// interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/HostInterface.h"
#include "frame/MessageObject.h"

namespace zivo::frame {

template <typename Value, typename RecordValue>
struct MessageField {
    std::string_view name;
    Value MessageObject::*member;
    RecordValue MessageStruct::*recordMember;
    int32_t sinceVersion;  // 1: every record carries it, whatever version it declares
};

using MessageText = MessageField<std::string, const char*>;
using MessageFlag = MessageField<bool, uint8_t>;

// The texts, in the order the document writes them; the payload comes last.
inline constexpr MessageText kMessageTexts[] = {
    {"requestID", &MessageObject::requestID, &MessageStruct::requestID, 2},
    {"targetType", &MessageObject::targetType, &MessageStruct::targetType, 1},
    {"targetID", &MessageObject::targetID, &MessageStruct::targetID, 1},
    {"targetVersion", &MessageObject::targetVersion, &MessageStruct::targetVersion, 1},
    {"targetInstanceID", &MessageObject::targetInstanceID, &MessageStruct::targetInstanceID, 1},
    {"sourceID", &MessageObject::sourceID, &MessageStruct::sourceID, 1},
    {"sourceVersion", &MessageObject::sourceVersion, &MessageStruct::sourceVersion, 1},
    {"sourceInstanceID", &MessageObject::sourceInstanceID, &MessageStruct::sourceInstanceID, 1},
    {"message", &MessageObject::message, &MessageStruct::message, 1},
    {"xmlData", &MessageObject::xmlData, &MessageStruct::xmlData, 1},
};
// The payload's place in kMessageTexts: the texts before it are plain, it holds markup.
inline constexpr std::size_t kMessagePayloadText = 9;
static_assert(kMessageTexts[kMessagePayloadText].name == "xmlData");

// The flags, in the order the document writes them.
inline constexpr MessageFlag kMessageFlags[] = {
    {"isAsync", &MessageObject::isAsync, &MessageStruct::isAsync, 1},
    {"enableLog", &MessageObject::enableLog, &MessageStruct::enableLog, 1},
    {"mainThread", &MessageObject::mainThread, &MessageStruct::mainThread, 1},
    {"isMsgExternal", &MessageObject::isMsgExternal, &MessageStruct::isMsgExternal, 2},
    {"isInterProcessMsg", &MessageObject::isInterProcessMsg, &MessageStruct::isInterProcessMsg, 3},
    {"isInterCoreMsg", &MessageObject::isInterCoreMsg, &MessageStruct::isInterCoreMsg, 3},
};

// Whether `record` carries `field`: the fields of version 1 are in every record.
template <typename Value, typename RecordValue>
constexpr bool RecordCarries(const MessageStruct& record, const MessageField<Value, RecordValue>& field) {
    return field.sinceVersion <= 1 || record.version >= field.sinceVersion;
}

}  // namespace zivo::frame
