// The two readers of a <command/> document. Plain documents (most of what pages and hosts send) are
// read straight from the text; any other goes through the parsed tree. Both give the same message
// for every plain document. Not part of the exported interface.
#pragma once

#include <cstddef>
#include <string_view>

class MessageObject;

// The fields a <command/> element may hold, in the order the readers keep them.
inline constexpr std::string_view kCommandFieldNames[] = {
    "requestID",        "targetType", "targetID", "targetVersion", "targetInstanceID", "sourceID",  "sourceVersion",
    "sourceInstanceID", "message",    "xmlData",  "isAsync",       "enableLog",        "mainThread"};
inline constexpr std::size_t kCommandPayloadField = 9;
inline constexpr std::size_t kCommandTextFields = 9;  // the fields before the payload
inline constexpr std::size_t kCommandAsyncField = 10;
inline constexpr std::size_t kCommandLogField = 11;
inline constexpr std::size_t kCommandMainThreadField = 12;

// True, with the document's fields in `message` (a message as it is made, with nothing set), when
// the document is plain; false, `message` untouched, for any other.
bool ReadPlainCommand(std::string_view document, MessageObject& message);

// Reads any document through its parsed tree.
void ReadCommandTree(std::string_view document, MessageObject& message);
