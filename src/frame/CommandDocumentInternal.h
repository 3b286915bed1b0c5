// The two readers of a <command/> document. Plain documents (most of what pages and hosts send) are
// read straight from the text; any other goes through the parsed tree. Both give the same message
// for every plain document. Not part of the exported interface.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "frame/MessageFieldsInternal.h"

namespace zivo::frame {

// The flags a document sets: the first ones of kMessageFlags.
inline constexpr std::size_t kCommandFlagFields = 3;
// The fields a <command/> element may hold, in the order the readers keep them: the texts, the
// payload among them, then the flags.
inline constexpr auto kCommandFieldNames = [] {
    std::array<std::string_view, std::size(kMessageTexts) + kCommandFlagFields> names{};
    std::size_t next = 0;
    for (const MessageText& field : kMessageTexts) names[next++] = field.name;
    for (std::size_t flag = 0; flag < kCommandFlagFields; ++flag) names[next++] = kMessageFlags[flag].name;
    return names;
}();
inline constexpr std::size_t kCommandPayloadField = kMessagePayloadText;
inline constexpr std::size_t kCommandTextFields = kMessagePayloadText;  // the fields before the payload
inline constexpr std::size_t kCommandAsyncField = std::size(kMessageTexts);
inline constexpr std::size_t kCommandLogField = kCommandAsyncField + 1;
inline constexpr std::size_t kCommandMainThreadField = kCommandAsyncField + 2;
static_assert(kCommandFieldNames[kCommandAsyncField] == "isAsync");
static_assert(kCommandFieldNames[kCommandLogField] == "enableLog");
static_assert(kCommandFieldNames[kCommandMainThreadField] == "mainThread");

// True, with the document's fields in `message` (a message as it is made, with nothing set), when
// the document is plain; false, `message` untouched, for any other.
bool ReadPlainCommand(std::string_view document, MessageObject& message);

// Reads any document through its parsed tree.
void ReadCommandTree(std::string_view document, MessageObject& message);

}  // namespace zivo::frame
